// fuzz/seeds.cpp
// fuzz_seeds FOLDER: the seed corpus of every fuzz target, FOLDER/TARGET/NAME, made by
// the tests' own code: image files of the kinds the tests make, through the tests'
// fixture maker (codec_files.cpp) and fxhost's own writers (GIFs and animations too; XMP
// and IPTC in every type that holds them, a JPEG's extended XMP), Exif blocks, modules
// made byte by byte, the BMPs of the BMP tests, and command lines of the tests' tables.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>
#include <tiffio.h>

#include "fuzz/memory_sink.h"
#include "host/fxhost/codecs/image_write.h"
#include "host/fxhost/image/exif.h"
#include "host/fxhost/image/exif_ifd.h"
#include "tests/fxhost/codecs/codec_files.h"
#include "tests/fxhost/hand_made_module.h"

namespace {

// Set once by main before the first seed function runs. Folder builds each output path from it, so
// a seed function called earlier would write under "/TARGET" instead.
std::string root;

// Creates both levels on demand and ignores what mkdir answers, since the folders exist already
// from the second seed on. A folder that really could not be made shows up later, when the file in
// it cannot be opened or found. mkdir adds one level only, so the parent of root must exist.
std::string Folder(const char* target) {
  std::string folder = root + "/" + target;
  mkdir(root.c_str(), 0755);
  mkdir(folder.c_str(), 0755);
  return folder;
}

// Stops the generator when the fixture maker wrote nothing.
void Made(const std::string& path) {
  // An empty file counts as not written: the fixture maker may have created it and then failed.
  struct stat info;
  if (stat(path.c_str(), &info) != 0 || info.st_size == 0) {
    fprintf(stderr, "fuzz_seeds: %s was not written\n", path.c_str());
    exit(1);
  }
}

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// Writes one seed whole or ends the program with status 1, so a short file never passes for a
// seed. An existing file of that name is replaced.
void Store(const char* target, const std::string& name, const std::string& bytes) {
  const std::string path = Folder(target) + "/" + name;
  FILE* file = fopen(path.c_str(), "wb");
  // The order matters: a null file stops the chain before fwrite, and fclose is tested too because
  // buffered bytes may fail to reach the disk only then.
  if (!file || fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || fclose(file)) {
    perror(path.c_str());
    exit(1);
  }
}

// Declared here because HostOutputSeeds calls it ahead of its definition beside the BMP seeds.
void StoreBmp(const std::string& name, const std::string& bytes);

// Copies by range, so zero bytes inside binary data are kept and do not end the string.
std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Bytes of a small picture that differ from their neighbours.
std::vector<uint8_t> Pattern(size_t count, int seed) {
  // Depends on count and seed alone, so each run yields the same corpus. The step 37 is odd, so a
  // value returns only after 256 bytes. Seed 1 begins 104, 141, 178, 215, 252, and then 289 wraps
  // to 33.
  std::vector<uint8_t> bytes(count);
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(i * 37 + seed * 101 + 3);
  return bytes;
}

// A small XMP packet, with the note of an extended packet when one is named.
std::string XmpPacket(const std::string& guid, size_t padding) {
  // An empty guid leaves the note out and gives a plain packet. Otherwise the note names the
  // extended packet whose chunks must carry the same guid.
  std::string note = guid.empty() ? "" : " xmlns:xmpNote='http://ns.adobe.com/xmp/note/' xmpNote:HasExtendedXMP='" + guid + "'";
  // Each unit of padding adds one 'x' to the text, so a caller sets the packet's length through
  // it: 10 for a small one, 70000 for one too long for a single JPEG marker.
  return "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?><x:xmpmeta xmlns:x='adobe:ns:meta/'>"
         "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description rdf:about='' "
         "xmlns:dc='http://purl.org/dc/elements/1.1/'" + note + "><dc:format>seed " + std::string(padding, 'x') +
         "</dc:format></rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end='w'?>";
}

// IPTC records: the record version and a keyword.
const std::string kIptc("\x1C\x02\x00\x00\x02\x00\x04\x1C\x02\x19\x00\x04" "seed", 16);

// Fills each kind of metadata the fixture writers are offered. space is the four-character colour
// space of the ICC profile and must suit the picture's pixels; "RGB " needs its trailing blank.
// Orientation and date stand both in the Exif block and in fields of their own, with equal values.
FileMetadata Everything(const char* space) {
  FileMetadata m;
  m.icc = IccProfile(space, 200);
  m.exif = ExifBlock(6, "fuzz seeds", "2026:12:31 23:59:59");
  m.exifDate = "2026:12:31 23:59:59";
  m.orientation = 6;
  m.resolutionUnit = 2;
  m.xResolution = 300;
  m.yResolution = 150;
  // PNG stores these values times 100000: 45455 is 0.45455, the inverse of gamma 2.2, and the
  // chromaticities begin with the white point at 0.3127, 0.3290.
  m.gamma = 45455;
  m.chromaticities = {31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000};
  m.srgbIntent = 0;
  m.texts = {{"Title", "seed"}, {"Comment", "a comment"}};
  m.comments = {"a JPEG comment"};
  m.xmp = XmpPacket("", 10);
  m.iptc = kIptc;
  return m;
}

// Most significant byte first, as JPEG's extended XMP and Photoshop resources store their lengths:
// 200 becomes 00 00 00 C8. The braces build the string from exactly four characters, so zero bytes
// count.
std::string Big32(uint32_t v) {
  return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                     static_cast<char>(v)};
}

// A JPEG's extended XMP in three chunks, the last first, and Photoshop resources that go
// on from one APP13 marker into the next.
void ExtendedXmpAndResourceMarkers(FileMetadata* m) {
  // 32 characters, the fixed width of this field in a chunk's header. The main packet and each
  // chunk must hold the same value, or a reader cannot match them.
  const std::string guid = "0123456789ABCDEF0123456789ABCDEF";
  m->xmp = XmpPacket(guid, 4);
  // The IPTC records travel in the hand-made Photoshop resources below instead of the metadata
  // field.
  m->iptc.clear();
  const std::string packet = XmpPacket("", 200);
  // Drops the opening xpacket instruction, so the extended part starts at its x:xmpmeta element.
  const std::string extended = packet.substr(packet.find("<x:xmpmeta"));
  const uint32_t whole = static_cast<uint32_t>(extended.size());
  // Each chunk goes in at the front, so the one with the highest offset ends up first and a reader
  // must order them by offset. A chunk holds the 35-byte signature with its NUL, the guid, the
  // whole length, its own offset and up to 120 bytes of text; the last may be shorter.
  for (uint32_t at = 0; at < whole; at += 120)
    m->markers.insert(m->markers.begin(), {0xE1, std::string("http://ns.adobe.com/xmp/extension/\0", 35) + guid +
                                                     Big32(whole) + Big32(at) + extended.substr(at, 120)});
  // Two resources. The first has the two-letter name "ab" with a pad byte, and 3 bytes of data
  // with another, since both fields are padded to an even length. The second, 0x0404, holds the
  // IPTC records. The literal is split before "ab" because the hex escape \x02 would otherwise
  // take in those letters as digits.
  const std::string blocks = std::string("8BIM\x03\xED\x02" "ab\0", 10) + Big32(3) + "odd" + std::string(1, '\0') +
                             std::string("8BIM\x04\x04\0\0", 8) + Big32(static_cast<uint32_t>(kIptc.size())) + kIptc;
  const std::string photoshop("Photoshop 3.0\0", 14);
  // The first resource takes 10 + 4 + 3 + 1 = 18 bytes, so a cut at 20 falls inside the second
  // one's "8BIM" signature. A reader finds the IPTC only when it joins the markers' contents
  // before parsing. Both markers repeat the 14-byte Photoshop header.
  m->markers.push_back({0xED, photoshop + blocks.substr(0, 20)});
  m->markers.push_back({0xED, photoshop + blocks.substr(20)});
}

// ---- PNG: every colour type and depth, palettes with tRNS, interlacing, metadata.
void PngSeeds() {
  // channels counts the samples stored per pixel, so a palette picture has one, its index. For
  // palette pictures metadata also turns on the tRNS table.
  struct Kind {
    const char* name;
    int colourType, depth, channels;
    bool interlaced, metadata;
  };
  const Kind kinds[] = {
      {"grey1", PNG_COLOR_TYPE_GRAY, 1, 1, false, false},
      {"grey2", PNG_COLOR_TYPE_GRAY, 2, 1, false, false},
      {"grey4", PNG_COLOR_TYPE_GRAY, 4, 1, false, false},
      {"grey8", PNG_COLOR_TYPE_GRAY, 8, 1, false, true},
      {"grey16", PNG_COLOR_TYPE_GRAY, 16, 1, false, false},
      {"grey_alpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, 2, false, false},
      {"grey_alpha16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, 2, false, false},
      {"rgb8", PNG_COLOR_TYPE_RGB, 8, 3, false, true},
      {"rgb16", PNG_COLOR_TYPE_RGB, 16, 3, false, false},
      {"rgb8_interlaced", PNG_COLOR_TYPE_RGB, 8, 3, true, false},
      {"rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8, 4, false, false},
      {"rgba16_interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 16, 4, true, false},
      {"palette1", PNG_COLOR_TYPE_PALETTE, 1, 1, false, false},
      {"palette4", PNG_COLOR_TYPE_PALETTE, 4, 1, false, false},
      {"palette8_trns", PNG_COLOR_TYPE_PALETTE, 8, 1, false, true},
  };
  int seed = 0;
  for (const Kind& k : kinds) {
    PngPicture p;
    p.width = 7;
    p.height = 5;
    p.colourType = k.colourType;
    p.depth = k.depth;
    p.interlaced = k.interlaced;
    // Rows are packed and rounded up to whole bytes: 7 pixels of 2 bits are 14 bits, so (14 + 7) /
    // 8 = 2 bytes; 7 pixels of 16-bit RGB take 42.
    const size_t rowBytes = (static_cast<size_t>(p.width) * k.channels * k.depth + 7) / 8;
    p.rows = Pattern(rowBytes * p.height, ++seed);
    if (k.colourType == PNG_COLOR_TYPE_PALETTE) {
      // One entry for each value the depth can hold, since the pattern's bytes may yield any
      // index.
      const int colours = 1 << k.depth;
      p.palette = Pattern(static_cast<size_t>(colours) * 3, seed);
      // Half as many alphas as colours, 128 for 256; PNG takes the entries beyond the table as
      // opaque.
      if (k.metadata) p.trns = Pattern(static_cast<size_t>(colours) / 2, seed + 1);
    }
    // A palette picture has one channel too, but its colours are RGB, so the colour type is tested
    // along with the channel count.
    if (k.metadata) p.metadata = Everything(k.channels == 1 && k.colourType != PNG_COLOR_TYPE_PALETTE ? "GRAY" : "RGB ");
    const std::string path = Folder("png_read") + "/" + k.name + ".png";
    WritePngFile(Wide(path), p);
    Made(path);
  }
}

// ---- JPEG: grey, RGB at two samplings, CMYK plain and Adobe-inverted, metadata.
void JpegSeeds() {
  // h and v are the luma sampling factors: 2 and 2 halve the chroma in both directions, 1 and 1
  // keep it whole.
  struct Kind {
    const char* name;
    int components, h, v;
    bool inverted, metadata;
  };
  const Kind kinds[] = {
      {"grey", 1, 1, 1, false, true},     {"rgb420", 3, 2, 2, false, true},
      {"rgb444", 3, 1, 1, false, false},  {"cmyk", 4, 1, 1, false, false},
      {"cmyk_adobe", 4, 1, 1, true, true},
  };
  int seed = 0;
  for (const Kind& k : kinds) {
    JpegPicture p;
    p.width = 16;
    p.height = 8;
    p.components = k.components;
    p.adobeInverted = k.inverted;
    p.lumaH = k.h;
    p.lumaV = k.v;
    p.quality = 75;
    p.samples = Pattern(static_cast<size_t>(p.width) * p.height * k.components, ++seed);
    if (k.metadata) p.metadata = Everything(k.components == 1 ? "GRAY" : k.components == 4 ? "CMYK" : "RGB ");
    const std::string path = Folder("jpeg_read") + "/" + k.name + ".jpg";
    WriteJpegFile(Wide(path), p);
    Made(path);
    // Of the table only rgb420 passes this test. Its picture is written a second time with the
    // same samples, after the plain file is done, because the call below changes p's metadata in
    // place.
    if (k.components == 3 && k.metadata) {
      ExtendedXmpAndResourceMarkers(&p.metadata);
      const std::string extended = Folder("jpeg_read") + "/" + k.name + "_extended_xmp.jpg";
      WriteJpegFile(Wide(extended), p);
      Made(extended);
    }
  }
}

// ---- TIFF: kinds, layouts and compressions of the TIFF tests, pages, byte orders.
void TiffSeeds() {
  // extra is -1 when there is no extra sample, tile is 0 for strips and otherwise the tile's side,
  // and planar 2 stores each sample in a plane of its own.
  struct Kind {
    const char* name;
    int bits, samples, photometric, format, planar, extra, compression, predictor, tile;
    bool jpegRgb, bigEndian, metadata;
    int pages;
    // Table rows that end at pages get 16 by 16; only the last two give a size.
    int width = 16, height = 16;
  };
  const Kind kinds[] = {
      {"grey8", 8, 1, PHOTOMETRIC_MINISBLACK, 1, 1, -1, COMPRESSION_NONE, 1, 0, false, false, true, 1},
      {"white_is_zero1", 1, 1, PHOTOMETRIC_MINISWHITE, 1, 1, -1, COMPRESSION_PACKBITS, 1, 0, false, false, false, 1},
      {"grey16_big_endian", 16, 1, PHOTOMETRIC_MINISBLACK, 1, 1, -1, COMPRESSION_NONE, 1, 0, false, true, false, 1},
      {"grey_float", 32, 1, PHOTOMETRIC_MINISBLACK, SAMPLEFORMAT_IEEEFP, 1, -1, COMPRESSION_NONE, 1, 0, false, false, false, 1},
      {"rgb_lzw_predictor", 8, 3, PHOTOMETRIC_RGB, 1, 1, -1, COMPRESSION_LZW, 2, 0, false, false, true, 1},
      {"rgb_planar_deflate", 8, 3, PHOTOMETRIC_RGB, 1, 2, -1, COMPRESSION_ADOBE_DEFLATE, 1, 0, false, false, false, 1},
      {"rgba_associated_tiles", 8, 4, PHOTOMETRIC_RGB, 1, 1, EXTRASAMPLE_ASSOCALPHA, COMPRESSION_NONE, 1, 16, false, false, false, 1},
      {"rgb16_tiles_lzw", 16, 3, PHOTOMETRIC_RGB, 1, 1, -1, COMPRESSION_LZW, 1, 16, false, false, false, 1},
      {"palette4", 4, 1, PHOTOMETRIC_PALETTE, 1, 1, -1, COMPRESSION_NONE, 1, 0, false, false, false, 1},
      {"cmyk", 8, 4, PHOTOMETRIC_SEPARATED, 1, 1, -1, COMPRESSION_LZW, 1, 0, false, false, true, 1},
      {"rgb_jpeg_ycbcr", 8, 3, PHOTOMETRIC_YCBCR, 1, 1, -1, COMPRESSION_JPEG, 1, 0, true, false, false, 1},
      {"grey_jpeg", 8, 1, PHOTOMETRIC_MINISBLACK, 1, 1, -1, COMPRESSION_JPEG, 1, 0, false, false, false, 1},
      {"grey_three_pages", 8, 1, PHOTOMETRIC_MINISBLACK, 1, 1, -1, COMPRESSION_PACKBITS, 1, 0, false, false, false, 3},
      // Subsampled YCbCr tiles that the RGBA conversion's bands start inside of.
      {"rgb_jpeg_ycbcr_tiles", 8, 3, PHOTOMETRIC_YCBCR, 1, 1, -1, COMPRESSION_JPEG, 1, 48, true, false, false, 1, 100, 100},
      // A wide tiled row: scanline sizes near the 32-bit products' limits.
      {"grey_wide_tiles", 8, 1, PHOTOMETRIC_MINISBLACK, 1, 1, -1, COMPRESSION_ADOBE_DEFLATE, 1, 16, false, false, false, 1, 4096, 1},
  };
  int seed = 0;
  for (const Kind& k : kinds) {
    std::vector<TiffPage> pages;
    for (int n = 0; n < k.pages; ++n) {
      TiffPage p;
      p.width = k.width;
      p.height = k.height;
      p.bits = k.bits;
      p.samples = k.samples;
      // A jpegRgb page is handed over with photometric RGB instead of the table's YCbCr, and the
      // flag tells the fixture writer of the difference.
      p.photometric = k.jpegRgb ? PHOTOMETRIC_RGB : k.photometric;
      p.format = k.format;
      p.planar = k.planar;
      p.extra = k.extra;
      p.compression = k.compression;
      p.predictor = k.predictor;
      p.tile = k.tile;
      // A JPEG strip's rows must be a multiple of 8 times the vertical subsampling, which 16 meets
      // even with halved chroma. Elsewhere 4 rows cut a 16-row page into four strips.
      p.rowsPerStrip = k.compression == COMPRESSION_JPEG ? 16 : 4;
      p.jpegRgb = k.jpegRgb;
      p.bigEndian = k.bigEndian;
      const size_t rowBytes = (static_cast<size_t>(p.width) * k.samples * k.bits + 7) / 8;
      // The seed moves on for each page, not for each file, so the pages of one file differ.
      p.data = Pattern(rowBytes * p.height, ++seed);
      // The pattern's bytes read as floats could be NaN or huge, so they are replaced by 0, 1/16
      // and so on up to 1, since i % 17 runs from 0 to 16.
      if (k.format == SAMPLEFORMAT_IEEEFP) {
        float* values = reinterpret_cast<float*>(p.data.data());
        for (size_t i = 0; i < p.data.size() / 4; ++i) values[i] = static_cast<float>(i % 17) / 16.0f;
      }
      if (k.photometric == PHOTOMETRIC_PALETTE) {
        // TIFF stores all reds, then all greens, then all blues: 3 << 4 = 48 values for 4 bits.
        // The products wrap at 16 bits, so entry 15 is 61485 and entry 16, the first green, is 48.
        for (int c = 0; c < 3 << k.bits; ++c) p.colormap.push_back(static_cast<uint16_t>(c * 4099));
      }
      if (k.metadata) p.metadata = Everything(k.samples == 1 ? "GRAY" : k.samples == 4 ? "CMYK" : "RGB ");
      pages.push_back(p);
    }
    const std::string path = Folder("tiff_read") + "/" + k.name + ".tif";
    WriteTiffFile(Wide(path), pages);
    Made(path);
  }
}

// ---- fxhost's own outputs of each kind, which its readers must take back.
void HostOutputSeeds() {
  struct Kind {
    const char* target;
    const char* name;
    OutputType type;
    ImageKind kind;
    bool alpha;
    int pages;
  };
  const Kind kinds[] = {
      {"png_read", "host_grey_alpha.png", OutputType::Png, ImageKind::Grey, true, 1},
      {"png_read", "host_rgb.png", OutputType::Png, ImageKind::Rgb, false, 1},
      {"jpeg_read", "host_rgb.jpg", OutputType::Jpeg, ImageKind::Rgb, false, 1},
      {"tiff_read", "host_cmyk_pages.tif", OutputType::Tiff, ImageKind::Cmyk, false, 2},
      {"tiff_read", "host_rgba.tif", OutputType::Tiff, ImageKind::Rgb, true, 1},
      {"bmp_read", "host_rgb.bmp", OutputType::Bmp, ImageKind::Rgb, false, 1},
      {"bmp_read", "host_grey.bmp", OutputType::Bmp, ImageKind::Grey, false, 1},
      {"pnm_read", "host_grey.pgm", OutputType::Pgm, ImageKind::Grey, false, 1},
      {"pnm_read", "host_rgb.ppm", OutputType::Ppm, ImageKind::Rgb, false, 1},
      {"pnm_read", "host_rgb_alpha.pam", OutputType::Pam, ImageKind::Rgb, true, 1},
      {"webp_read", "host_rgb.webp", OutputType::Webp, ImageKind::Rgb, false, 1},
      {"webp_read", "host_rgb_alpha.webp", OutputType::Webp, ImageKind::Rgb, true, 1},
      {"webp_read", "host_animation.webp", OutputType::Webp, ImageKind::Rgb, true, 3},
  };
  int seed = 0;
  for (const Kind& k : kinds) {
    Image image;
    image.kind = k.kind;
    image.width = 9;
    image.height = 4;
    // 36 is the pixel count, 9 by 4; a change of the size above must change it here and for the
    // alpha.
    image.colour = Pattern(36u * ChannelCount(k.kind), ++seed);
    if (k.alpha) image.alpha = Pattern(36, seed + 7);
    // Kept equal to the orientation in the Exif block on the next line, so the two sources agree.
    image.metadata.orientation = 3;
    image.metadata.exif = ExifWithOrientation(3);
    image.metadata.hasResolution = true;
    image.metadata.xResolution = image.metadata.yResolution = 72;
    image.metadata.unit = ResolutionUnit::Inch;
    image.metadata.texts = {{"Comment", "written by fxhost"}};
    // Only the WebP animation comes here: several images in a TIFF are pages, which need no
    // canvas, loop or delay.
    if (k.type != OutputType::Tiff && k.pages > 1) {
      // Frames of an animation rather than pages.
      image.animation.canvasWidth = image.width;
      image.animation.canvasHeight = image.height;
      image.animation.loopGiven = true;
      image.frame.delayMs = 70;
    }
    // A JPEG's packet beyond one marker, written as extended XMP.
    const std::string xmp = XmpPacket("", k.type == OutputType::Jpeg ? 70000 : 10);
    image.metadata.xmp.assign(xmp.begin(), xmp.end());
    image.metadata.iptc.assign(kIptc.begin(), kIptc.end());
    // Starts at 1 because image itself is the first page or frame.
    for (int n = 1; n < k.pages; ++n) {
      Image page = image;
      page.colour = Pattern(page.colour.size(), seed + n);
      // Canvas and loop belong to the whole animation and stay with the first image; the copy
      // keeps its own frame delay.
      page.animation = AnimationFacts();
      image.pages.push_back(page);
    }
    MemorySink sink(1 << 20);
    WriteImage(sink, Wide(k.name), k.type, image, WriteSettings());
    if (k.type == OutputType::Bmp)
      StoreBmp(k.name, Text(sink.Bytes()));
    else
      Store(k.target, k.name, Text(sink.Bytes()));
  }
}

// ---- GIFs through fxhost's own writer: grey, RGB with transparent pixels, more colours
// than a table holds (quantised), an animation with its places, timing, loop count,
// comment and XMP; and an interlaced frame through giflib itself.
void GifSeeds() {
  // Builds one still picture; the seed sets its colours, and seed + 1 the alpha, so the two
  // patterns differ.
  auto still = [](ImageKind kind, int width, int height, bool alpha, int seed) {
    Image image;
    image.kind = kind;
    image.width = width;
    image.height = height;
    const size_t pixels = static_cast<size_t>(width) * height;
    image.colour = Pattern(pixels * ChannelCount(kind), seed);
    if (alpha) {
      image.alpha = Pattern(pixels, seed + 1);
      // GIF knows only opaque and transparent, so the low bit decides. The pattern's step is odd,
      // so neighbours alternate: seed 2 gives 50, 87 and so on, which become 0, 255.
      for (uint8_t& a : image.alpha) a = a & 1 ? 255 : 0;
    }
    return image;
  };
  auto store = [](const char* name, const Image& image) {
    MemorySink sink(1 << 20);
    WriteImage(sink, Wide(name), OutputType::Gif, image, WriteSettings());
    Store("gif_read", name, Text(sink.Bytes()));
  };
  store("host_grey.gif", still(ImageKind::Grey, 9, 4, false, 1));
  store("host_rgb_alpha.gif", still(ImageKind::Rgb, 9, 4, true, 2));
  store("host_many_colours.gif", still(ImageKind::Rgb, 24, 24, false, 3));
  Image animation = still(ImageKind::Rgb, 6, 5, false, 4);
  // The canvas is larger than the first frame's 6 by 5, so a reader must place the frame on it.
  animation.animation.canvasWidth = 10;
  animation.animation.canvasHeight = 8;
  animation.animation.loopGiven = true;
  animation.animation.loopCount = 3;
  animation.frame.delayMs = 70;
  animation.metadata.texts = {{"Comment", "written by fxhost"}};
  const std::string xmp = "<x:xmpmeta xmlns:x='adobe:ns:meta/'/>";
  animation.metadata.xmp.assign(xmp.begin(), xmp.end());
  // Frame 1 is 5 by 4 at (1, 3) and frame 2 is 6 by 5 at (2, 2); both end within the 10 by 8
  // canvas. Size, place, delay, alpha and disposal all differ between them.
  for (int n = 1; n < 3; ++n) {
    Image frame = still(ImageKind::Rgb, 4 + n, 3 + n, n == 2, 4 + n);
    frame.frame.left = n;
    frame.frame.top = 4 - n;
    frame.frame.delayMs = 100 * n;
    frame.frame.disposal = n == 1 ? FrameDisposal::Background : FrameDisposal::Previous;
    animation.pages.push_back(frame);
  }
  store("host_animation.gif", animation);

  // Interlaced: rows stored in four passes.
  std::string bytes;
  int error = 0;
  // giflib hands its output to this function piece by piece and takes any answer other than size
  // as a failed write. UserData is the address of bytes, which must therefore live until the file
  // is closed.
  GifFileType* gif = EGifOpen(&bytes, [](GifFileType* g, const GifByteType* data, int size) {
    static_cast<std::string*>(g->UserData)->append(reinterpret_cast<const char*>(data), size);
    return size;
  }, &error);
  GifColorType colours[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  ColorMapObject map = {4, 2, false, colours};
  const int width = 5, height = 11;
  EGifPutScreenDesc(gif, width, height, 8, 0, &map);
  // The true only sets the interlace flag in the frame's header. giflib stores rows in the order
  // they are put, so the loops below must follow the passes themselves.
  EGifPutImageDesc(gif, 0, 0, width, height, true, nullptr);
  // With 11 rows the passes put 0, 8; then 4; then 2, 6, 10; then 1, 3, 5, 7, 9: each row once, as
  // the frame's height demands.
  static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass)
    for (int y = start[pass]; y < height; y += step[pass]) {
      GifPixelType row[width];
      // The mask keeps the index within the table's four colours.
      for (int x = 0; x < width; ++x) row[x] = static_cast<GifPixelType>((x + y) & 3);
      EGifPutLine(gif, row, width);
    }
  // Closing writes the GIF's trailer through the output function, so bytes is complete only after
  // this call.
  EGifCloseFile(gif, &error);
  Store("gif_read", "interlaced.gif", bytes);
}

// ---- Exif blocks: the tests' block, the tool's own, an Exif IFD of every type.
void ExifSeeds() {
  Store("exif", "tests_block", Text(ExifBlock(8, "software", "2020:02:29 12:00:00")));
  Store("exif", "orientation_only", Text(ExifWithOrientation(5)));
  std::vector<ExifEntry> entries;
  const uint16_t types[] = {1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12};
  // Bytes per value, matched by position with types: a 5, a rational, takes 8. An entry whose size
  // disagreed with its type would give a block of the wrong length.
  const uint32_t sizes[] = {1, 1, 2, 4, 8, 1, 2, 4, 8, 4, 8};
  for (size_t i = 0; i < sizeof types / sizeof types[0]; ++i) {
    ExifEntry e;
    e.tag = static_cast<uint16_t>(0x9000 + i);
    e.type = types[i];
    // Alternating counts give values on both sides of the four bytes an entry can hold itself:
    // three bytes or one long fit, while three shorts make 6 bytes and need an offset.
    e.count = i % 2 ? 1 : 3;
    e.value = Pattern(sizes[i] * e.count, static_cast<int>(i));
    entries.push_back(e);
  }
  Store("exif", "every_type", Text(ExifBlockOf(entries, 1)));
  // The same as big-endian ("MM"), as cameras often write it.
  std::vector<uint8_t> big = {'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 0x87, 0x69, 0, 4, 0, 0, 0, 1,
                              0, 0, 0, 26, 0, 0, 0, 0, 0, 1, 0x90, 0x03, 0, 2, 0, 0, 0, 4,
                              'a', 'b', 'c', 0, 0, 0, 0, 0};
  // The header leads to offset 8, where a single entry, 0x8769, points to the Exif IFD. That one
  // starts at 8 + 2 + 12 + 4 = 26 and holds the text "abc" with its NUL inside the entry. Any
  // bytes added before it must move the 26.
  Store("exif", "big_endian", Text(big));
}

// ---- Modules: sound ones, the faults the module check refuses, damaged headers.
void ModuleSeeds() {
  const HandImport kernel{"KERNEL32.dll", {"GetTickCount", "Sleep"}, 0};
  const HandImport crt{"msvcrt.dll", {"malloc", "free"}, 2};
  const std::string sound = HandMadeModule(HandModule{{kernel, crt}, ThunkLayout::Own, 0});
  Store("module_check", "sound", sound);
  Store("module_check", "shared_thunks",
        HandMadeModule(HandModule{{kernel, crt}, ThunkLayout::SharedNames, 0}));
  Store("module_check", "repeated_name", HandMadeModule(HandModule{{kernel}, ThunkLayout::Own, 40}));
  Store("module_check", "ordinals", HandMadeModule(HandModule{{HandImport{"WS2_32.dll", {}, 9}}, ThunkLayout::Own, 0}));
  // Overwrites only the two machine bytes, low byte first, to read 0x8664; the rest stays that of
  // the sound module.
  std::string x64 = sound;
  x64[0x44] = '\x64';
  x64[0x45] = '\x86';
  Store("module_check", "x64", x64);
  Store("module_check", "truncated", sound.substr(0, 0x300));
  // Ends after the 64 bytes of the DOS header, just before the PE signature that the machine field
  // at 0x44 follows.
  Store("module_check", "headers_only", sound.substr(0, 0x40));
}

// ---- BMPs: the BMP tests' RLE kinds.
std::string Le32(uint32_t v) {
  // Least significant byte first, as BMP headers store numbers. A negative height arrives as its
  // two's complement, so -2 becomes FE FF FF FF.
  return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                     static_cast<char>(v >> 24)};
}

// Builds a picture 4 pixels wide with two colours, stored as blue, green, red and a spare byte:
// index 0 is red, index 1 blue. runs must already be encoded for the compression given.
std::string RleBmp(int height, int compression, const std::string& runs) {
  std::string palette = std::string("\x00\x00\xFF\x00", 4) + std::string("\xFF\x00\x00\x00", 4);
  // File header, info header and two palette entries: the pixel data starts at byte 62, and with 8
  // bytes of runs the file is 70 long.
  uint32_t offset = 14 + 40 + 8;
  std::string b = "BM" + Le32(offset + static_cast<uint32_t>(runs.size())) + Le32(0) + Le32(offset);
  // Compression 1 is RLE8 and gets 8 bits per pixel; 2 is RLE4 and gets 4. The two have to agree.
  b += Le32(40) + Le32(4) + Le32(static_cast<uint32_t>(height)) + std::string("\x01\x00", 2) +
       std::string(compression == 1 ? "\x08\x00" : "\x04\x00", 2) + Le32(compression) +
       Le32(static_cast<uint32_t>(runs.size())) + Le32(2835) + Le32(2835) + Le32(2) + Le32(2);
  return b + palette + runs;
}

void StoreBmp(const std::string& name, const std::string& bytes) { Store("bmp_read", name, bytes); }

void BmpSeeds() {
  // Pairs of count and index: 04 01 is four pixels of index 1, 00 00 ends the row, 04 00 is four
  // of index 0, 00 01 ends the picture.
  const std::string rows("\x04\x01\x00\x00\x04\x00\x00\x01", 8);
  StoreBmp("rle8_bottom_up.bmp", RleBmp(2, 1, rows));
  // The same runs with a negative height, which marks the first row as the top one.
  StoreBmp("rle8_top_down.bmp", RleBmp(-2, 1, rows));
  // On the second row 00 02 02 00 moves two pixels right and no rows on, so the two pixels skipped
  // are never given a value.
  StoreBmp("rle8_move.bmp",
        RleBmp(2, 1, std::string("\x04\x01\x00\x00\x00\x02\x02\x00\x02\x00\x00\x01", 12)));
  // 00 04 starts four literal indices, 1, 0, 1, 0. Their number is even, so no pad byte follows
  // them.
  StoreBmp("rle8_absolute.bmp",
        RleBmp(2, 1, std::string("\x00\x04\x01\x00\x01\x00\x00\x00\x04\x00\x00\x01", 12)));
  // In RLE4 a run alternates between the two halves of its byte: 04 10 gives 1, 0, 1, 0 and 04 01
  // gives 0, 1, 0, 1.
  StoreBmp("rle4.bmp", RleBmp(2, 2, std::string("\x04\x10\x00\x00\x04\x01\x00\x01", 8)));
}

// ---- Command lines of the tests' tables, the arguments separated by NUL bytes.
void CommandLineSeeds() {
  const std::vector<std::vector<std::string>> lines = {
      {"--levels", "4", "in.png", "out.png"},
      {"--red", "6", "--green", "3", "--blue", "2", "--stats", "--quiet", "in.png", "out.png"},
      {"--parms", "1 5 256 16 8", "in.png", "out.png"},
      {"--cyan=2", "--magenta=3", "--yellow", "4", "--black", "5", "cmyk.tif", "out.tif"},
      {"--grey", "1", "--unlock", "--overwrite", "--strip", "--quality", "80", "a.tif", "b.jpg"},
      {"--out-dir", "posters", "--type", "PNG", "--jobs", "4", "a.jpg", "b.jpg", "c.tif"},
      {"--effect", "x.dfx", "--preview", "--", "-in.png", "out.png"},
      {"--help"},
      {"--parms", "1 4 4 4 4", "--levels", "4", "in.png", "out.png"},
      {"--black=-3", "cmyk.tif", "out.tif"},
      {"--posterise", "in.png", "out.png"},
      {"--parms", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC", "in.png", "out.png"},
  };
  int n = 0;
  for (const std::vector<std::string>& line : lines) {
    std::string bytes;
    // The NUL goes before each argument but the first, so none ends the file and "--help" stands
    // alone. It is built by count because a "\0" literal would add nothing.
    for (size_t i = 0; i < line.size(); ++i) bytes += (i ? std::string(1, '\0') : "") + line[i];
    Store("command_line", "line" + std::to_string(++n), bytes);
  }
}

}  // namespace

// Ends with 2 on wrong usage and with 1 when a seed could not be written or the fixture maker
// reported a failure. The seed functions do not depend on one another, but all of them need root.
int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: fuzz_seeds FOLDER\n");
    return 2;
  }
  root = argv[1];
  PngSeeds();
  JpegSeeds();
  TiffSeeds();
  HostOutputSeeds();
  GifSeeds();
  ExifSeeds();
  ModuleSeeds();
  BmpSeeds();
  CommandLineSeeds();
  // The fixture maker reports its failures through GoogleTest, outside any test here.
  return ::testing::UnitTest::GetInstance()->ad_hoc_test_result().Failed() ? 1 : 0;
}
