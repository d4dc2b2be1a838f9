// What one account operation may do and what it writes.
#include "account/account_request.h"

#include <cstdio>

namespace {

// The first byte that cannot stand in a line of the file, or -1.
int BadByteOf(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (IsAccountControlByte(byte)) return byte;
  }
  return -1;
}

std::string ByteName(int byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(byte));
  return text;
}

}  // namespace

bool IsAccountControlByte(unsigned char byte) { return byte < 32 || byte == 127; }

bool HasAccountControlByte(std::string_view text) { return BadByteOf(text) >= 0; }

std::optional<AccountMode> AccountModeOf(std::string_view letter) {
  if (letter == "a") return AccountMode::kAdd;
  if (letter == "c") return AccountMode::kChange;
  if (letter == "d") return AccountMode::kDelete;
  return std::nullopt;
}

RequestRefusal RefusalOf(const AccountRequest& request,
                         std::string (*option_of)(std::string_view key)) {
  // The spaces around a section name are not written, so a name of spaces
  // alone would name the section "USER=".
  if (request.user.find_first_not_of(' ') == std::string::npos)
    return {102, ""};
  const auto refuse = [](const std::string& option, const std::string& byte) {
    return RequestRefusal{105, "\"" + option + "\" holds the byte " + byte +
                                   ", which cannot be written into the account file"};
  };
  if (const int byte = BadByteOf(request.user); byte >= 0) return refuse("-u", ByteName(byte));
  if (request.user.find(']') != std::string::npos) return refuse("-u", "\"]\"");
  if (request.mode == AccountMode::kDelete) return {};
  for (const RequestValue& value : request.values) {
    // The password is written only as the library encodes it.
    if (value.kind == ValueKind::kPassword) continue;
    if (const int byte = BadByteOf(value.value); byte >= 0)
      return refuse(option_of(value.key), ByteName(byte));
  }
  return {};
}

bool RefusedAsExisting(const AccountRequest& request, bool account_exists) {
  return request.mode == AccountMode::kAdd && account_exists;
}

std::string SectionOf(const AccountRequest& request) { return "USER=" + request.user; }

std::string YesNoWord(std::string_view value) {
  return !value.empty() && (value[0] == 'Y' || value[0] == 'y') ? "YES" : "NO";
}

std::string_view PasswordOf(const AccountRequest& request) {
  if (request.mode == AccountMode::kDelete) return {};
  for (const RequestValue& value : request.values)
    if (value.kind == ValueKind::kPassword) return value.value;
  return {};
}

std::vector<AccountKey> KeysToWrite(const AccountRequest& request, const std::string& encoded) {
  std::vector<AccountKey> keys;
  if (request.mode == AccountMode::kDelete) return keys;
  std::size_t access = 0;
  for (const RequestValue& value : request.values) {
    switch (value.kind) {
      case ValueKind::kPlain:
        if (!value.value.empty()) keys.push_back({std::string(value.key), value.value});
        break;
      case ValueKind::kYesNo:
        if (!value.value.empty()) keys.push_back({std::string(value.key), YesNoWord(value.value)});
        break;
      case ValueKind::kPassword:
        if (!encoded.empty()) keys.push_back({std::string(value.key), encoded});
        break;
      case ValueKind::kAccess:
        // Numbered from 1 on every run: given entries replace access1 to
        // accessN, higher-numbered keys already in the section stay. An
        // empty entry is written too.
        keys.push_back({std::string(value.key) + std::to_string(++access), value.value});
        break;
    }
  }
  keys.push_back({"tarvex", "1"});
  return keys;
}

std::string ResultMessageOf(const AccountRequest& request) {
  switch (request.mode) {
    case AccountMode::kAdd:
      return "User Add Successful";
    case AccountMode::kChange:
      return "User Change Successful";
    case AccountMode::kDelete:
      return "User Delete Successful";
  }
  return "";
}
