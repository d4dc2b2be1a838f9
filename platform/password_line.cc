// One password line put together from bytes; the same on every system.
#include "platform/password_line.h"

namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr std::size_t kByteOrderMarkSize = sizeof kByteOrderMark - 1;

}  // namespace

PasswordLine AssemblePasswordLine(const std::function<ByteRead(char&)>& read_byte, char* buffer,
                                  std::size_t size, bool skip_byte_order_mark, bool& stopped) {
  stopped = false;
  std::size_t length = 0;
  bool any = false;
  bool ended_by_line_feed = false;
  bool held_cr = false;
  bool too_long = false;
  bool nul = false;
  char byte = 0;
  const auto keep = [&](char c) {
    if (c == '\0') nul = true;
    if (length + 1 < size)
      buffer[length++] = c;
    else
      too_long = true;
  };
  // The bytes of a byte-order mark seen so far at the start of the line;
  // they become password bytes once one differs from the mark.
  std::size_t mark_seen = 0;
  bool in_mark = skip_byte_order_mark;
  const auto end_mark = [&] {
    in_mark = false;
    for (std::size_t i = 0; i < mark_seen; ++i) keep(kByteOrderMark[i]);
  };
  // A CR is held back until the next byte shows whether it belongs to a
  // CR LF line end.
  for (;;) {
    const ByteRead got = read_byte(byte);
    if (got == ByteRead::Stopped) {
      stopped = true;
      break;
    }
    if (got == ByteRead::End) break;
    any = true;
    if (in_mark) {
      if (byte == kByteOrderMark[mark_seen]) {
        in_mark = ++mark_seen < kByteOrderMarkSize;
        continue;
      }
      end_mark();
      if (too_long) break;
    }
    if (byte == '\n') {
      ended_by_line_feed = true;
      break;
    }
    if (held_cr) keep('\r');
    held_cr = byte == '\r';
    if (!held_cr) keep(byte);
    // Nothing more is read once the line cannot be a password: an endless
    // input (a device, a runaway writer) ends here.
    if (too_long) break;
  }
  if (in_mark && !stopped) end_mark();
  // A CR at the end of the input, with no LF after it, is part of the line.
  if (held_cr && !ended_by_line_feed && !stopped) keep('\r');
  WipeSecret(&byte, sizeof byte);

  PasswordLineStatus status = PasswordLineStatus::Read;
  if (!any)
    status = PasswordLineStatus::EndOfInput;
  else if (too_long)
    status = PasswordLineStatus::TooLong;
  else if (nul)
    status = PasswordLineStatus::NulByte;
  else if (length == 0)
    status = PasswordLineStatus::Empty;
  if (status != PasswordLineStatus::Read || stopped) {
    WipeSecret(buffer, size);
    length = 0;
  } else {
    buffer[length] = '\0';
  }
  return {status, length};
}
