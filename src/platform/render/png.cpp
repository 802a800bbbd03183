/*
 * Turns RGBA pixels into the bytes of a PNG file and back, with zlib doing the compression and the
 * checksums. Writing checks the buffer size, filters the rows, compresses them and wraps the
 * result in three chunks. Reading walks the chunks, joins the image data, inflates it, undoes the
 * row filters and widens RGB to RGBA. The reading helpers give a bare reason on failure, and
 * readPng puts the path in front of it. Nothing is kept between calls.
 */
#include "platform/render/png.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/log/log.h"

namespace platform::render {
namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {137, 'P', 'N', 'G', 13, 10, 26, 10};

// Most significant byte first, whatever the machine's own order: 300 becomes 0, 0, 1, 44.
void putBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(std::uint8_t(value >> 24));
  out.push_back(std::uint8_t(value >> 16));
  out.push_back(std::uint8_t(value >> 8));
  out.push_back(std::uint8_t(value));
}

std::uint32_t getBigEndian(const std::uint8_t* in) {
  // Each byte is widened before its shift, since a value of 128 or more shifted by 24 would not
  // fit a signed int. The caller makes sure four bytes are there.
  return std::uint32_t(in[0]) << 24 | std::uint32_t(in[1]) << 16 | std::uint32_t(in[2]) << 8 | in[3];
}

// The length counts the data alone, while the CRC covers type and data. An empty chunk such as
// IEND therefore still takes 12 bytes.
void putChunk(std::vector<std::uint8_t>& out, const char type[4], const std::vector<std::uint8_t>& data) {
  putBigEndian(out, std::uint32_t(data.size()));
  // Kept as an offset because the inserts below may move the vector's storage.
  const std::size_t typeStart = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0, out.data() + typeStart, uInt(out.size() - typeStart));
  putBigEndian(out, std::uint32_t(crc));
}

// Each row gets the "up" filter (difference to the row above), which compresses rendered
// frames with large flat areas well and costs one subtraction a byte.
std::vector<std::uint8_t> filteredRows(const std::vector<std::uint8_t>& rgba, int width, int height) {
  const std::size_t rowBytes = std::size_t(width) * 4;
  std::vector<std::uint8_t> rows;
  // One byte more per row, for the filter number in front of it.
  rows.reserve((rowBytes + 1) * std::size_t(height));
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = rgba.data() + rowBytes * std::size_t(y);
    // The first row has nothing above it, so it is stored as is under filter 0.
    rows.push_back(y == 0 ? 0 : 2);
    // The difference wraps modulo 256 and the reader's addition wraps back: 10 below 250 is stored
    // as 16, and 16 + 250 gives 10 again.
    for (std::size_t i = 0; i < rowBytes; ++i) rows.push_back(std::uint8_t(row[i] - (y == 0 ? 0 : row[i - rowBytes])));
  }
  return rows;
}

// Picks the neighbour closest to left + up - upLeft. Ties go to left, then up, and that order must
// match the encoder's or the pixels drift. With left 50, up 80, upLeft 60 the estimate is 70, the
// distances are 20, 10, 10, and up wins.
std::uint8_t paeth(int left, int up, int upLeft) {
  const int estimate = left + up - upLeft;
  const int toLeft = std::abs(estimate - left);
  const int toUp = std::abs(estimate - up);
  const int toUpLeft = std::abs(estimate - upLeft);
  if (toLeft <= toUp && toLeft <= toUpLeft) return std::uint8_t(left);
  if (toUp <= toUpLeft) return std::uint8_t(up);
  return std::uint8_t(upLeft);
}

// Undoes the five PNG row filters in place; `previous` is null for the first row.
bool unfilterRow(int filter, std::uint8_t* row, const std::uint8_t* previous, std::size_t rowBytes, int pixelBytes) {
  for (std::size_t i = 0; i < rowBytes; ++i) {
    // One whole pixel back, so the same channel is compared. That byte is already restored, which
    // is why the row must be worked from left to right.
    const int left = i >= std::size_t(pixelBytes) ? row[i - pixelBytes] : 0;
    const int up = previous ? previous[i] : 0;
    const int upLeft = previous && i >= std::size_t(pixelBytes) ? previous[i - pixelBytes] : 0;
    switch (filter) {
      case 0: break;
      case 1: row[i] = std::uint8_t(row[i] + left); break;
      case 2: row[i] = std::uint8_t(row[i] + up); break;
      // The sum is taken as int, so it does not wrap before halving: 200 and 101 give 150.
      case 3: row[i] = std::uint8_t(row[i] + (left + up) / 2); break;
      case 4: row[i] = std::uint8_t(row[i] + paeth(left, up, upLeft)); break;
      default: return false;
    }
  }
  return true;
}

struct PngHeader {
  int width = 0;
  int height = 0;
  int pixelBytes = 0;
};

bool parseHeader(const std::vector<std::uint8_t>& data, PngHeader& header, std::string& why) {
  if (data.size() != 13) {
    why = "IHDR has " + std::to_string(data.size()) + " bytes, 13 expected";
    return false;
  }
  // A stored size too big for int comes out negative and is refused by the range check below.
  header.width = int(getBigEndian(data.data()));
  header.height = int(getBigEndian(data.data() + 4));
  const int bitDepth = data[8];
  const int colourType = data[9];
  const int interlace = data[12];
  // The upper limit also bounds what decodePixels allocates: at most 1 GiB for the RGBA result.
  if (header.width <= 0 || header.height <= 0 || header.width > 16384 || header.height > 16384) {
    why = "image size " + std::to_string(header.width) + "x" + std::to_string(header.height) + " is out of range";
    return false;
  }
  if (bitDepth != 8 || (colourType != 6 && colourType != 2) || interlace != 0) {
    why = "only 8-bit RGB/RGBA without interlacing is read (depth " + std::to_string(bitDepth) + ", colour type " +
          std::to_string(colourType) + ", interlace " + std::to_string(interlace) + ")";
    return false;
  }
  header.pixelBytes = colourType == 6 ? 4 : 3;
  return true;
}

// Splits the file into its header and the joined IDAT stream, checking every CRC.
bool readChunks(const std::vector<std::uint8_t>& file, PngHeader& header, std::vector<std::uint8_t>& compressed,
                std::string& why) {
  if (file.size() < kSignature.size() || !std::equal(kSignature.begin(), kSignature.end(), file.begin())) {
    why = "no PNG signature";
    return false;
  }
  bool sawHeader = false;
  std::size_t at = kSignature.size();
  // 12 is the length, type and CRC of a chunk without data. The condition also keeps the
  // subtraction below from going under zero.
  while (at + 12 <= file.size()) {
    const std::uint32_t length = getBigEndian(file.data() + at);
    // Compared with what is left rather than added to the position, so a huge length cannot
    // overflow. At byte 8 of a 100-byte file, up to 80 data bytes fit.
    if (length > file.size() - at - 12) {
      why = "chunk at byte " + std::to_string(at) + " runs past the end of the file";
      return false;
    }
    const std::uint8_t* type = file.data() + at + 4;
    const std::uint8_t* body = type + 4;
    const uLong crc = crc32(0, type, uInt(length + 4));
    if (crc != getBigEndian(body + length)) {
      why = "bad CRC in chunk " + std::string(reinterpret_cast<const char*>(type), 4);
      return false;
    }
    const std::vector<std::uint8_t> data(body, body + length);
    if (std::memcmp(type, "IHDR", 4) == 0) {
      if (!parseHeader(data, header, why)) return false;
      sawHeader = true;
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      // One compressed stream may be split over several chunks at any byte, so the pieces are
      // joined in file order before inflating.
      compressed.insert(compressed.end(), data.begin(), data.end());
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      if (!sawHeader) why = "no IHDR chunk";
      return sawHeader;
    }
    // Chunks of other types get their CRC checked and are then passed over.
    at += 12 + length;
  }
  why = "no IEND chunk";
  return false;
}

bool decodePixels(const PngHeader& header, const std::vector<std::uint8_t>& compressed, PngImage& image,
                  std::string& why) {
  const std::size_t rowBytes = std::size_t(header.width) * std::size_t(header.pixelBytes);
  std::vector<std::uint8_t> raw((rowBytes + 1) * std::size_t(header.height));
  uLongf rawSize = uLongf(raw.size());
  // rawSize goes in as the room available and comes back as the bytes produced. Anything but an
  // exact fit is refused, so the loop below never reads rows that were not filled.
  if (uncompress(raw.data(), &rawSize, compressed.data(), uLong(compressed.size())) != Z_OK || rawSize != raw.size()) {
    why = "image data does not inflate to " + std::to_string(raw.size()) + " bytes";
    return false;
  }
  image.width = header.width;
  image.height = header.height;
  // Starting at 255 makes RGB images opaque, as only three bytes per pixel are copied over them.
  image.rgba.assign(std::size_t(header.width) * std::size_t(header.height) * 4, 255);
  const std::uint8_t* previous = nullptr;
  for (int y = 0; y < header.height; ++y) {
    std::uint8_t* row = raw.data() + std::size_t(y) * (rowBytes + 1);
    if (!unfilterRow(row[0], row + 1, previous, rowBytes, header.pixelBytes)) {
      why = "row " + std::to_string(y) + " has unknown filter " + std::to_string(row[0]);
      return false;
    }
    for (int x = 0; x < header.width; ++x) {
      std::memcpy(&image.rgba[(std::size_t(y) * std::size_t(header.width) + std::size_t(x)) * 4],
                  row + 1 + std::size_t(x) * std::size_t(header.pixelBytes), std::size_t(header.pixelBytes));
    }
    // The next row's filter needs this row's restored bytes, not the stored ones.
    previous = row + 1;
  }
  return true;
}

}  // namespace

bool writePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height,
              std::string& error) {
  // filteredRows indexes by width and height without checks of its own and relies on this test.
  if (width <= 0 || height <= 0 || rgba.size() != std::size_t(width) * std::size_t(height) * 4) {
    error = "png '" + path + "': " + std::to_string(rgba.size()) + " bytes do not make a " + std::to_string(width) +
            "x" + std::to_string(height) + " RGBA image";
    return false;
  }
  const std::vector<std::uint8_t> rows = filteredRows(rgba, width, height);
  // Sized for the worst case, then cut to the real length below so the chunk carries no padding.
  std::vector<std::uint8_t> compressed(compressBound(uLong(rows.size())));
  uLongf compressedSize = uLongf(compressed.size());
  if (compress2(compressed.data(), &compressedSize, rows.data(), uLong(rows.size()), 6) != Z_OK) {
    error = "png '" + path + "': compressing the image failed";
    return false;
  }
  compressed.resize(compressedSize);

  std::vector<std::uint8_t> header;
  putBigEndian(header, std::uint32_t(width));
  putBigEndian(header, std::uint32_t(height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit, RGBA, deflate, standard filters, no interlace

  std::vector<std::uint8_t> file(kSignature.begin(), kSignature.end());
  putChunk(file, "IHDR", header);
  putChunk(file, "IDAT", compressed);
  putChunk(file, "IEND", {});

  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  // A failed open makes the write do nothing and shows up here too.
  if (!out) {
    error = "png '" + path + "': cannot write the file";
    return false;
  }
  return true;
}

bool writePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height) {
  std::string error;
  const bool written = writePng(path, rgba, width, height, error);
  if (!written) debugLog(error);
  return written;
}

bool readPng(const std::string& path, PngImage& image, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "png '" + path + "': cannot open the file";
    return false;
  }
  // The extra parentheses stop this from being parsed as a function declaration.
  const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  PngHeader header;
  std::vector<std::uint8_t> compressed;
  std::string why;
  // decodePixels sizes its buffers from the header, so it runs only once readChunks has accepted
  // one. A bad row filter leaves the image partly filled; use it only when true is returned.
  if (!readChunks(file, header, compressed, why) || !decodePixels(header, compressed, image, why)) {
    error = "png '" + path + "': " + why;
    return false;
  }
  return true;
}

}  // namespace platform::render
