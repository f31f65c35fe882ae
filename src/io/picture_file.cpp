#include "io/picture_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QImageReader>
#include <QMimeData>

#include "io/png_file.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"

namespace io {
namespace {

constexpr const char* kSaveFilter = "PNG (*.PNG)|*.png|Bitmap file (*.bmp)|*.bmp";
constexpr const char* kOpenFilter = "PNG (*.PNG)|*.png|Bitmap (*.BMP)|*.bmp";

// A file this much larger than the largest accepted picture cannot be one.
constexpr std::uintmax_t kMaxPictureFileBytes = 512u * 1024u * 1024u;

std::string SystemError(int error) { return std::strerror(error); }

bool ReadPictureBytes(const std::string& path, std::string& bytes, std::string& error) {
  os::WholeFile file = os::ReadWholeFile(path, kMaxPictureFileBytes);
  if (!file.Ok()) {
    error = "Cannot open file \"" + path + "\". " + file.Error + ".";
    return false;
  }
  bytes = std::move(file.Bytes);
  return true;
}

// The size a PNG's header announces (its first chunk is IHDR).
bool PngHeaderSize(const std::string& bytes, std::int64_t& width, std::int64_t& height) {
  static const char kSignature[] = "\x89PNG\r\n\x1a\n";
  if (bytes.size() < 24 || bytes.compare(0, 8, kSignature, 8) != 0 || bytes.compare(12, 4, "IHDR") != 0) return false;
  auto word = [&bytes](std::size_t at) {
    std::int64_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = v * 256 + static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  width = word(16);
  height = word(20);
  return true;
}

// What the headers of a Windows bitmap file say of its picture and where its
// pixels are. The decoder draws a file cut short as far as it goes and fills
// the rest black, so the file is measured against its headers first.
struct BitmapLayout {
  std::int64_t Width = 0;
  std::int64_t Height = 0;  // rows, whichever way they run
  unsigned Bits = 0;        // per pixel
  unsigned Compression = 0;
  std::size_t PaletteEnd = 0;  // the first byte after the headers and palette
  std::size_t DataStart = 0;   // the first byte of the pixels
};

constexpr unsigned kBitmapRgb = 0, kBitmapRle8 = 1, kBitmapRle4 = 2, kBitmapBitFields = 3;

std::uint32_t LittleEndian(const std::string& bytes, std::size_t at, std::size_t count) {
  std::uint32_t v = 0;
  for (std::size_t i = count; i-- > 0;) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

// The layout the headers describe, or nothing when they are not whole
// bitmap headers the program can draw.
std::optional<BitmapLayout> BitmapHeaders(const std::string& bytes) {
  constexpr std::size_t kFileHeader = 14;
  if (bytes.size() < kFileHeader + 4 || bytes.compare(0, 2, "BM") != 0) return std::nullopt;
  const std::size_t infoSize = LittleEndian(bytes, kFileHeader, 4);
  const bool core = infoSize == 12;
  if (!core && (infoSize < 40 || infoSize > 124)) return std::nullopt;
  if (bytes.size() < kFileHeader + infoSize) return std::nullopt;
  BitmapLayout l;
  unsigned planes = 0;
  std::size_t colours = 0;
  if (core) {
    l.Width = LittleEndian(bytes, 18, 2);
    l.Height = LittleEndian(bytes, 20, 2);
    planes = LittleEndian(bytes, 22, 2);
    l.Bits = LittleEndian(bytes, 24, 2);
  } else {
    l.Width = static_cast<std::int32_t>(LittleEndian(bytes, 18, 4));
    const std::int64_t rows = static_cast<std::int32_t>(LittleEndian(bytes, 22, 4));
    l.Height = rows < 0 ? -rows : rows;
    planes = LittleEndian(bytes, 26, 2);
    l.Bits = LittleEndian(bytes, 28, 2);
    l.Compression = LittleEndian(bytes, 30, 4);
    colours = LittleEndian(bytes, 46, 4);
    // Run-length pictures are stored bottom-up only.
    if (rows < 0 && l.Compression != kBitmapRgb && l.Compression != kBitmapBitFields) return std::nullopt;
  }
  const unsigned b = l.Bits;
  const bool bitsKnown = b == 1 || b == 4 || b == 8 || b == 16 || b == 24 || b == 32;
  const bool compressionFits = l.Compression == kBitmapRgb || (l.Compression == kBitmapRle8 && b == 8) ||
                               (l.Compression == kBitmapRle4 && b == 4) ||
                               (l.Compression == kBitmapBitFields && (b == 16 || b == 32));
  if (planes != 1 || !bitsKnown || !compressionFits || l.Width <= 0 || l.Height <= 0) return std::nullopt;
  if (b <= 8) {
    if (colours == 0 || colours > (std::size_t{1} << b)) colours = std::size_t{1} << b;
  } else {
    colours = 0;
  }
  const std::size_t masks = l.Compression == kBitmapBitFields && infoSize == 40 ? 12 : 0;
  l.PaletteEnd = kFileHeader + infoSize + masks + colours * (core ? 3 : 4);
  // An offset into the headers is passed over, as the decoder does.
  l.DataStart = std::max<std::size_t>(LittleEndian(bytes, 10, 4), l.PaletteEnd);
  return l;
}

// True when a run-length stream from `at` ends, or fills every row, before the file does.
bool RunLengthDataHolds(const std::string& bytes, std::size_t at, const BitmapLayout& l) {
  std::int64_t row = 0;
  while (at + 2 <= bytes.size()) {
    const unsigned count = static_cast<unsigned char>(bytes[at]), code = static_cast<unsigned char>(bytes[at + 1]);
    at += 2;
    if (count > 0) continue;  // a run of one value
    if (code == 0) {
      if (++row >= l.Height) return true;
    } else if (code == 1) {
      return true;
    } else if (code == 2) {
      if (at + 2 > bytes.size()) return false;
      row += static_cast<unsigned char>(bytes[at + 1]);
      at += 2;
      if (row >= l.Height) return true;
    } else {
      // `code` pixels given one by one, padded to a whole word.
      std::size_t length = l.Bits == 8 ? code : (code + 1) / 2;
      length += length & 1;
      at += length;
    }
  }
  return false;
}

// True when the palette and every row the headers announce are in the file.
bool BitmapDataHolds(const std::string& bytes, const BitmapLayout& l) {
  if (l.PaletteEnd > bytes.size() || l.DataStart > bytes.size()) return false;
  if (l.Compression == kBitmapRle8 || l.Compression == kBitmapRle4) return RunLengthDataHolds(bytes, l.DataStart, l);
  // The last row's padding may be left out.
  const std::int64_t rowBits = l.Width * l.Bits;
  const std::int64_t stride = (rowBits + 31) / 32 * 4;
  const std::int64_t needed = stride * (l.Height - 1) + (rowBits + 7) / 8;
  return static_cast<std::int64_t>(bytes.size() - l.DataStart) >= needed;
}

QImage AsRgb32(const QImage& image) {
  return image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

bool PictureSizeAccepted(std::int64_t width, std::int64_t height) {
  return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
         width * height <= kMaxPicturePixels;
}

std::string PictureTooLargeText(const std::string& what, std::int64_t width, std::int64_t height) {
  return what + " is " + std::to_string(width) + " x " + std::to_string(height) +
         " pixels, too large for the screen picture.";
}

void PreparePictureDialog(TFileDialog& dialog, bool save, const std::string& initialFolder) {
  dialog.SetFilter(save ? kSaveFilter : kOpenFilter);
  dialog.SetFilterIndex(1);
  dialog.SetDefaultExt("png");
  dialog.SetInitialDir(initialFolder);
  if (save) dialog.SetOptions(dialog.Options() | ofOverwritePrompt);
}

PictureFormat ChosenPictureFormat(const TFileDialog& dialog) {
  return (dialog.Options() & ofExtensionDifferent) ? PictureFormat::Bmp : PictureFormat::Png;
}

PictureRead ReadPictureFile(const std::string& path, PictureFormat format) {
  PictureRead result;
  std::string bytes;
  if (!ReadPictureBytes(path, bytes, result.Error)) return result;
  if (format == PictureFormat::Png) {
    std::int64_t width = 0, height = 0;
    if (!PngHeaderSize(bytes, width, height)) {
      result.Error = path + ": Not a PNG file.";
    } else if (!PictureSizeAccepted(width, height)) {
      result.Error = PictureTooLargeText("The picture " + path, width, height);
    } else if (std::optional<QImage> image = DecodePng(bytes)) {
      result.Image = std::move(*image);
    } else {
      result.Error = path + ": the PNG data is damaged or incomplete.";
    }
    return result;
  }
  const std::optional<BitmapLayout> layout = BitmapHeaders(bytes);
  if (!layout) {
    result.Error = path + ": not a valid bitmap file.";
    return result;
  }
  if (!PictureSizeAccepted(layout->Width, layout->Height)) {
    result.Error = PictureTooLargeText("The picture " + path, layout->Width, layout->Height);
    return result;
  }
  if (!BitmapDataHolds(bytes, *layout)) {
    result.Error = path + ": the bitmap data is damaged or incomplete.";
    return result;
  }
  QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "BMP");
  QImage image;
  if (!reader.read(&image) || image.isNull()) {
    result.Error = path + ": not a valid bitmap file.";
    return result;
  }
  result.Image = AsRgb32(image);
  return result;
}

std::string WritePictureFile(const QImage& picture, const std::string& path, PictureFormat format) {
  errno = 0;
  const bool written = format == PictureFormat::Png ? SavePngFile(path, picture) : SaveBmpFile(path, picture);
  if (written) return {};
  return "Unable to write to " + path + (errno ? ": " + SystemError(errno) : std::string());
}

void DrawPictureAtOrigin(TBitmap& picture, const QImage& image) {
  QImage& target = picture.Image();
  const QImage source = AsRgb32(image);
  const int w = std::min(target.width(), source.width());
  const int h = std::min(target.height(), source.height());
  for (int y = 0; y < h; ++y)
    std::memcpy(target.scanLine(y), source.constScanLine(y), static_cast<std::size_t>(w) * 4);
}

void CopyPictureToClipboard(const TBitmap& picture) {
  if (QClipboard* clipboard = QApplication::clipboard()) clipboard->setImage(picture.Image());
}

bool ClipboardHoldsPicture() {
  const QClipboard* clipboard = QApplication::clipboard();
  const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
  return data && data->hasImage();
}

std::optional<QImage> ClipboardPicture() {
  if (!ClipboardHoldsPicture()) return std::nullopt;
  const QImage image = QApplication::clipboard()->image();
  if (image.isNull()) return std::nullopt;
  return image;
}

bool SavePictureWithDialog(TSaveDialog& dialog, const TBitmap& picture, const std::string& initialFolder) {
  PreparePictureDialog(dialog, true, initialFolder);
  if (!dialog.Execute()) return false;
  const std::string error = WritePictureFile(picture.Image(), dialog.FileName(), ChosenPictureFormat(dialog));
  if (error.empty()) return true;
  MessageDlg(error, mtError, mbOK, 0);
  return false;
}

std::optional<PictureChoice> ChoosePictureToOpen(TOpenDialog& dialog, const std::string& initialFolder) {
  PreparePictureDialog(dialog, false, initialFolder);
  if (!dialog.Execute()) return std::nullopt;
  return PictureChoice{dialog.FileName(), ChosenPictureFormat(dialog)};
}

bool DrawPictureFile(TBitmap& picture, const PictureChoice& choice) {
  PictureRead read = ReadPictureFile(choice.Path, choice.Format);
  if (!read.Error.empty()) {
    MessageDlg(read.Error, mtError, mbOK, 0);
    return false;
  }
  DrawPictureAtOrigin(picture, read.Image);
  return true;
}

bool PastePicture(TBitmap& picture) {
  const std::optional<QImage> image = ClipboardPicture();
  if (!image) return false;
  if (!PictureSizeAccepted(image->width(), image->height())) {
    MessageDlg(PictureTooLargeText("The picture on the clipboard", image->width(), image->height()), mtError, mbOK,
               0);
    return false;
  }
  DrawPictureAtOrigin(picture, *image);
  return true;
}

}  // namespace io
