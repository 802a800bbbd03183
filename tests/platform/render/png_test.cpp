/*
 * Tests the PNG writer and reader through real files in a temporary folder. Generated pixels are
 * written, then either the raw bytes are compared with the format's layout, or the file is read
 * back and the pixels compared. Damaged copies of a good file and unusable paths or sizes must be
 * refused with a message that names the cause.
 */
#include "platform/render/png.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace platform::render {
namespace {

namespace fs = std::filesystem;

class PngTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // ctest runs each case in its own process, side by side: one folder per process.
    folder = fs::temp_directory_path() / ("sd_png_test_" + std::to_string(::getpid()));
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  std::string path(const char* name) const { return (folder / name).string(); }

  // Opened as binary so no byte is translated; a file that cannot be opened gives an empty vector.
  std::vector<std::uint8_t> bytesOf(const std::string& file) const {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // The stream closes when the function returns, so a reader called next sees the whole file.
  void writeBytes(const std::string& file, const std::vector<std::uint8_t>& bytes) const {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }

  fs::path folder;
};

// Every pixel different, so a swapped row, channel or filter shows.
std::vector<std::uint8_t> gradient(int width, int height) {
  std::vector<std::uint8_t> rgba;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Products wrap at 256, so (40, 2) gives 24, 26, 80, 215. Alpha alone still separates
      // columns and green separates rows, for sizes up to 256.
      rgba.insert(rgba.end(), {std::uint8_t(x * 7), std::uint8_t(y * 13), std::uint8_t(x * y), std::uint8_t(255 - x)});
    }
  }
  return rgba;
}

std::uint32_t bigEndianAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  // Each byte is widened before the shift; as a plain int, a high first byte would run into the
  // sign bit. Bytes 0, 0, 0, 37 give 37.
  return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 | std::uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
}

TEST_F(PngTest, StartsWithSignatureAndHeaderOfItsSize) {
  std::string error;
  ASSERT_TRUE(writePng(path("shot.png"), gradient(37, 21), 37, 21, error)) << error;
  const auto bytes = bytesOf(path("shot.png"));
  // The signature takes 8 bytes and the header chunk 25 (length 4, type 4, data 13, CRC 4), so
  // past this check every index below is in range. Width and height differ so that a swap would
  // show.
  ASSERT_GT(bytes.size(), 33u);
  const std::vector<std::uint8_t> signature = {137, 'P', 'N', 'G', 13, 10, 26, 10};
  EXPECT_TRUE(std::equal(signature.begin(), signature.end(), bytes.begin()));
  EXPECT_EQ(bigEndianAt(bytes, 8), 13u);
  EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "IHDR");
  EXPECT_EQ(bigEndianAt(bytes, 16), 37u);
  EXPECT_EQ(bigEndianAt(bytes, 20), 21u);
  EXPECT_EQ(bytes[24], 8) << "bit depth";
  EXPECT_EQ(bytes[25], 6) << "RGBA";
}

TEST_F(PngTest, ReadsBackEveryPixel) {
  const auto pixels = gradient(64, 48);
  std::string error;
  ASSERT_TRUE(writePng(path("shot.png"), pixels, 64, 48, error)) << error;
  PngImage image;
  ASSERT_TRUE(readPng(path("shot.png"), image, error)) << error;
  EXPECT_EQ(image.width, 64);
  EXPECT_EQ(image.height, 48);
  EXPECT_EQ(image.rgba, pixels);
}

TEST_F(PngTest, RefusesPixelsThatDoNotMatchTheSize) {
  std::string error;
  // A 4 by 4 image has 64 bytes where 5 by 4 needs 80.
  EXPECT_FALSE(writePng(path("bad.png"), gradient(4, 4), 5, 4, error));
  EXPECT_NE(error.find("bad.png"), std::string::npos) << error;
  // Zero pixels do match a zero size, yet an empty image is refused all the same.
  EXPECT_FALSE(writePng(path("empty.png"), {}, 0, 0, error));
}

TEST_F(PngTest, ReportsAFolderThatCannotBeWritten) {
  std::string error;
  EXPECT_FALSE(writePng(path("no/such/folder/shot.png"), gradient(2, 2), 2, 2, error));
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

// One way to spoil a good file, and a piece of the message it must cause. The cuts are applied
// before the flip, so flipByte indexes the shortened file.
struct Damage {
  const char* name;
  std::size_t keepBytes;  // 0 keeps them all
  std::size_t dropTail;   // bytes cut off the end
  std::size_t flipByte;   // 0 flips none
  const char* expected;
};

class DamagedPngTest : public PngTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedPngTest, IsRefusedWithTheReason) {
  const Damage& damage = GetParam();
  std::string error;
  ASSERT_TRUE(writePng(path("good.png"), gradient(16, 16), 16, 16, error)) << error;
  auto bytes = bytesOf(path("good.png"));
  if (damage.keepBytes > 0) bytes.resize(damage.keepBytes);
  bytes.resize(bytes.size() - damage.dropTail);
  // Flips a single bit. Byte 17 lies in the header's width field, which the chunk's CRC covers,
  // while byte 1 is the signature's 'P'.
  if (damage.flipByte > 0) bytes[damage.flipByte] ^= 0x40;
  writeBytes(path("damaged.png"), bytes);
  PngImage image;
  EXPECT_FALSE(readPng(path("damaged.png"), image, error));
  EXPECT_NE(error.find("damaged.png"), std::string::npos) << error;
  EXPECT_NE(error.find(damage.expected), std::string::npos) << error;
}

// Keeping 60 bytes leaves the 33 of signature and header whole and cuts what follows. Dropping 12
// removes exactly the IEND chunk: length, type and CRC, with no data.
INSTANTIATE_TEST_SUITE_P(Files, DamagedPngTest,
                         ::testing::Values(Damage{"NoSignature", 0, 0, 1, "signature"},
                                           Damage{"HeaderChanged", 0, 0, 17, "CRC"},
                                           Damage{"CutShort", 60, 0, 0, "past the end"},
                                           Damage{"NoEndChunk", 0, 12, 0, "no IEND"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PngTest, ReportsAMissingFile) {
  PngImage image;
  std::string error;
  EXPECT_FALSE(readPng(path("absent.png"), image, error));
  EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

}  // namespace
}  // namespace platform::render
