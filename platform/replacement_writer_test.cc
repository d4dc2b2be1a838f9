// How the new contents reach the write: in full batches, in order, with the
// copied pieces of the old file read a buffer at a time.
#include "platform/replacement_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr std::size_t kBatch = ReplacementWriter::kBatch;

class ReplacementWriterTest : public ::testing::Test {
 protected:
  // The old file, read at most `piece` bytes at a time.
  std::string old_file_;
  std::size_t piece_ = kBatch;
  std::vector<std::string> writes_;
  ReplacementWriter writer_{
      [this](std::string_view bytes) { writes_.emplace_back(bytes); },
      [this](std::uint64_t offset, char* buffer, std::size_t size) {
        if (offset >= old_file_.size()) return std::size_t{0};
        const std::size_t got = std::min<std::size_t>(
            {size, piece_, old_file_.size() - static_cast<std::size_t>(offset)});
        std::copy_n(old_file_.data() + offset, got, buffer);
        return got;
      }};

  std::string Written() const {
    std::string all;
    for (const std::string& write : writes_) all += write;
    return all;
  }
};

TEST_F(ReplacementWriterTest, NewTextIsWrittenInFullBatches) {
  const std::string line(1000, 'a');
  for (std::size_t i = 0; i < 70; ++i) writer_.Append(line);
  // 66 lines fill a batch; the rest waits for the flush.
  ASSERT_EQ(writes_.size(), 1u);
  EXPECT_EQ(writes_[0].size(), 66000u);
  writer_.Flush();
  writer_.Flush();  // nothing left: no write
  ASSERT_EQ(writes_.size(), 2u);
  EXPECT_EQ(writes_[1].size(), 4000u);
  // Text larger than a batch goes out at once, whole.
  writer_.Append(std::string(3 * kBatch, 'b'));
  ASSERT_EQ(writes_.size(), 3u);
  EXPECT_EQ(writes_[2].size(), 3 * kBatch);
}

TEST_F(ReplacementWriterTest, CopiedPiecesKeepTheirPlaceAmongTheNewText) {
  old_file_ = std::string(kBatch, 'o') + "0123456789";
  const struct {
    const char* label;
    std::size_t piece;
  } reads[] = {{"whole reads", kBatch}, {"short reads", 7}};
  for (const auto& read : reads) {
    SCOPED_TRACE(read.label);
    writes_.clear();
    const std::uint64_t before = writer_.Size();
    piece_ = read.piece;
    writer_.Append("[");
    EXPECT_TRUE(writer_.Copy(kBatch + 2, 5));
    writer_.Append("|");
    EXPECT_TRUE(writer_.Copy(1, kBatch + 2));
    writer_.Append("]");
    EXPECT_TRUE(writer_.Copy(0, 0));
    writer_.Flush();
    EXPECT_EQ(Written(), "[23456|" + std::string(kBatch - 1, 'o') + "012]");
    // No write is larger than a copy's block, and the size counts every byte.
    for (const std::string& write : writes_) EXPECT_LE(write.size(), ReplacementWriter::kCopyBlock);
    EXPECT_EQ(writer_.Size() - before, Written().size());
  }
}

// An old file that ends before the piece does: it changed since it was read.
TEST_F(ReplacementWriterTest, AnOldFileThatEndsTooSoonIsReported) {
  old_file_ = "abc";
  EXPECT_FALSE(writer_.Copy(1, 5));
  EXPECT_FALSE(writer_.Copy(3, 1));
  EXPECT_TRUE(writer_.Copy(1, 2));
}

}  // namespace
