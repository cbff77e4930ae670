// tests/fxhost/codecs/harmless_damage_test.cpp
// Harmless damage: the pixels are whole, so the image is written, the bad piece left
// out and a warning given on stderr. Files are made through the libraries and then
// patched here (a chunk's CRC changed, a keyword replaced, markers renumbered).
#include "tests/fxhost/codecs/codecs_fixture.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>

namespace {

uint32_t Big32(const std::string& b, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) << 24 |
         static_cast<uint8_t>(b[at + 1]) << 16 | static_cast<uint8_t>(b[at + 2]) << 8 |
         static_cast<uint8_t>(b[at + 3]);
}

// The offset of the first PNG chunk of a type (its length field), npos when none.
size_t FindChunk(const std::string& png, const char* type) {
  for (size_t at = 8; at + 12 <= png.size(); at += 12 + Big32(png, at))
    if (png.compare(at + 4, 4, type) == 0) return at;
  return std::string::npos;
}

void SetCrc(std::string* png, size_t chunk) {
  uint32_t length = Big32(*png, chunk);
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png->data() + chunk + 4), length + 4);
  for (int i = 0; i < 4; ++i)
    (*png)[chunk + 8 + length + i] = static_cast<char>(crc >> (24 - 8 * i));
}

enum class PngPatch { FlipCrc, KeywordBlank, KeywordControl };

struct PngDamageCase {
  const char* name;
  const char* chunk;  // the chunk patched (the first of its type)
  PngPatch patch;
  const char* message;
};

const PngDamageCase kPngDamage[] = {
    {"iccp_crc", "iCCP", PngPatch::FlipCrc, "damaged iCCP chunk (CRC error) left out"},
    {"text_crc", "tEXt", PngPatch::FlipCrc, "damaged tEXt chunk (CRC error) left out"},
    {"ztxt_crc", "zTXt", PngPatch::FlipCrc, "damaged zTXt chunk (CRC error) left out"},
    {"phys_crc", "pHYs", PngPatch::FlipCrc, "damaged pHYs chunk (CRC error) left out"},
    {"exif_crc", "eXIf", PngPatch::FlipCrc, "damaged eXIf chunk (CRC error) left out"},
    {"keyword_blank", "tEXt", PngPatch::KeywordBlank, "a text with an invalid keyword"},
    {"keyword_control_byte", "tEXt", PngPatch::KeywordControl, "a text with an invalid keyword"},
};

class PngHarmlessDamage : public Codecs, public ::testing::WithParamInterface<PngDamageCase> {};

TEST_P(PngHarmlessDamage, WritesTheImageWithoutTheBadChunk) {
  const PngDamageCase& c = GetParam();
  PngPicture in;
  in.width = 20;
  in.height = 20;  // noise: more than 256 colours, so the output stays truecolour
  in.colourType = PNG_COLOR_TYPE_RGB;
  std::string noise = Noise(in.width * in.height * 3, 5);
  in.rows.assign(noise.begin(), noise.end());
  FileMetadata& m = in.metadata;
  m.icc = IccProfile("RGB ", 400);
  m.resolutionUnit = 3;
  m.xResolution = 11811;
  m.yResolution = 11811;
  m.exif = ExifBlock(1, "firmware", "2023:06:14 18:02:33");
  // "T" is a tEXt, the long one libpng compresses as zTXt (by the writer's rule), "Note".
  m.texts = {{"T", "short text"}, {"Author", "A. Photographer"}};
  WritePngFile(Path(L"in.png"), in);
  ASSERT_FALSE(HasFatalFailure());
  std::string bytes = ReadBytes(Path(L"in.png"));
  if (std::string(c.chunk) == "zTXt") {
    // Turn the tEXt "T" into a zTXt of the same text.
    size_t at = FindChunk(bytes, "tEXt");
    ASSERT_NE(at, std::string::npos);
    std::string text = "short text";
    std::vector<Bytef> packed(compressBound(static_cast<uLong>(text.size())));
    uLongf size = static_cast<uLongf>(packed.size());
    ASSERT_EQ(compress(packed.data(), &size, reinterpret_cast<const Bytef*>(text.data()),
                       static_cast<uLong>(text.size())), Z_OK);
    std::string data = std::string("T\0\0", 3) + std::string(packed.begin(), packed.begin() + size);
    std::string chunk(8, '\0');
    for (int i = 0; i < 4; ++i) chunk[i] = static_cast<char>(data.size() >> (24 - 8 * i));
    chunk.replace(4, 4, "zTXt");
    chunk += data + std::string(4, '\0');
    bytes.replace(at, 12 + Big32(bytes, at), chunk);
    SetCrc(&bytes, at);
  }
  size_t at = FindChunk(bytes, c.chunk);
  ASSERT_NE(at, std::string::npos) << c.chunk;
  if (c.patch == PngPatch::FlipCrc) {
    bytes[at + 8 + Big32(bytes, at)] ^= 0x01;
  } else {
    ASSERT_EQ(bytes[at + 8], 'T');  // the one-byte keyword
    bytes[at + 8] = c.patch == PngPatch::KeywordBlank ? ' ' : '\x01';
    SetCrc(&bytes, at);
  }
  WriteBytes(Path(L"in.png"), bytes);

  ProcessResult run = Posterize(L"in.png", L"out.png");
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("in.png"), std::string::npos) << "the warning names the file: " << run.err;
  PngPicture out;
  ASSERT_TRUE(ReadPngFile(Path(L"out.png"), &out));
  EXPECT_EQ(out.colourType, PNG_COLOR_TYPE_RGB);
  EXPECT_TRUE(out.rows == in.rows) << "the pixels differ";
  // The damaged piece is gone, the rest kept.
  const std::string chunk = c.chunk;
  const FileMetadata& got = out.metadata;
  EXPECT_EQ(got.icc.empty(), chunk == "iCCP");
  EXPECT_EQ(got.resolutionUnit == 0, chunk == "pHYs");
  EXPECT_EQ(got.exif.empty(), chunk == "eXIf");
  std::vector<std::pair<std::string, std::string>> texts = {{"Author", "A. Photographer"}};
  if (chunk != "tEXt" && chunk != "zTXt") texts.insert(texts.begin(), {"T", "short text"});
  EXPECT_EQ(got.texts, texts);
}

INSTANTIATE_TEST_SUITE_P(Chunks, PngHarmlessDamage, ::testing::ValuesIn(kPngDamage),
                         CaseName<PngDamageCase>);

// A raw IPTC profile text (as ImageMagick and exiftool keep IPTC in a PNG) that does not
// parse, or holds no IPTC resource, is left out with a warning, the rest kept.
TEST_F(Codecs, PngRawIptcProfileThatIsDamagedIsLeftOut) {
  struct Case {
    const char* name;
    std::string text;
    const char* message;
  };
  const Case cases[] = {
      {"count_beyond_its_digits", "\nIPTC profile\n      40\n3842494d0404\n", "raw profile text is damaged"},
      {"not_hexadecimal", "\nIPTC profile\n       2\nzz\n", "raw profile text is damaged"},
      {"no_iptc_resource", "\nIPTC profile\n      12\n3842494d03ed000000000000\n", "holds no IPTC resource"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PngPicture in;
    in.width = 3;
    in.height = 2;
    in.colourType = PNG_COLOR_TYPE_GRAY;
    in.rows.assign(6, 90);
    in.metadata.texts = {{"Raw profile type iptc", c.text}, {"Author", "A. Photographer"}};
    WritePngFile(Path(L"in.png"), in);
    ASSERT_FALSE(HasFatalFailure());
    ProcessResult run = Posterize(L"in.png", L"out.png", {L"--levels", L"256", L"--overwrite"});
    ASSERT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    PngPicture out;
    ASSERT_TRUE(ReadPngFile(Path(L"out.png"), &out));
    EXPECT_EQ(out.metadata.texts, (std::vector<std::pair<std::string, std::string>>{{"Author", "A. Photographer"}}));
  }
}

// ---- JPEG

// The offset of the first marker segment FF code after start, npos when none.
size_t FindMarker(const std::string& jpeg, uint8_t code, size_t start = 2) {
  for (size_t at = start; at + 4 <= jpeg.size();) {
    if (static_cast<uint8_t>(jpeg[at]) != 0xFF) return std::string::npos;
    if (static_cast<uint8_t>(jpeg[at + 1]) == code) return at;
    if (static_cast<uint8_t>(jpeg[at + 1]) == 0xDA) return std::string::npos;  // the scan
    at += 2 + (static_cast<uint8_t>(jpeg[at + 2]) << 8 | static_cast<uint8_t>(jpeg[at + 3]));
  }
  return std::string::npos;
}

size_t SegmentSize(const std::string& jpeg, size_t at) {
  return 2 + (static_cast<uint8_t>(jpeg[at + 2]) << 8 | static_cast<uint8_t>(jpeg[at + 3]));
}

// JPEG inputs whose rows are all whole: posterized from in.jpg to out.tif, which must
// hold libjpeg's own decode of the input.
class JpegToTiff : public Codecs {
 protected:
  static JpegPicture Picture() {
    JpegPicture in;
    in.width = 48;
    in.height = 32;
    for (int i = 0; i < in.width * in.height * 3; ++i) in.samples.push_back(static_cast<uint8_t>(i * 7 + i / 50));
    return in;
  }

  // message (nullptr: no warning at all) on stderr, naming the file; the output's
  // metadata into *kept.
  void PosterizeToTiff(const JpegPicture& decoded, const char* message, FileMetadata* kept) {
    ProcessResult run = Posterize(L"in.jpg", L"out.tif");
    ASSERT_EQ(run.exitCode, 0u) << run.err;
    if (message) {
      EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
      EXPECT_NE(run.err.find("in.jpg"), std::string::npos) << run.err;
    } else {
      EXPECT_EQ(run.err.find("warning"), std::string::npos) << run.err;
    }
    Expected e;
    e.photometric = PHOTOMETRIC_RGB;
    e.samples = 3;
    e.data = decoded.samples;
    ExpectWritten(L"out.tif", decoded.width, decoded.height, e);
    std::vector<TiffPage> pages;
    ASSERT_TRUE(ReadTiffFile(Path(L"out.tif"), &pages));
    ASSERT_EQ(pages.size(), 1u);
    *kept = pages[0].metadata;
  }
};

enum class JpegPatch { JunkBeforeMarker, IccNumberedZero, IccDuplicated, IccBadCount, IccAfterSof };

struct JpegWarningCase {
  const char* name;
  JpegPatch patch;
  const char* message;  // on stderr; nullptr: none expected
  bool iccKept;
};

const JpegWarningCase kJpegWarnings[] = {
    {"extraneous_bytes_before_a_marker", JpegPatch::JunkBeforeMarker, "extraneous bytes before marker", true},
    {"icc_marker_numbered_zero", JpegPatch::IccNumberedZero, "ICC profile left out", false},
    {"icc_markers_duplicated", JpegPatch::IccDuplicated, "ICC profile left out", false},
    {"icc_markers_bad_count", JpegPatch::IccBadCount, "ICC profile left out", false},
    {"icc_marker_after_sof", JpegPatch::IccAfterSof, nullptr, true},
};

class JpegHarmlessWarning : public JpegToTiff, public ::testing::WithParamInterface<JpegWarningCase> {};

TEST_P(JpegHarmlessWarning, DecodesEveryRowAndSaysWhatWasOdd) {
  const JpegWarningCase& c = GetParam();
  JpegPicture in = Picture();
  in.metadata.icc = IccProfile("RGB ", 70000);  // two APP2 markers
  WriteJpegFile(Path(L"in.jpg"), in);
  ASSERT_FALSE(HasFatalFailure());
  JpegPicture decoded;  // libjpeg's decode of the whole file
  ASSERT_TRUE(ReadJpegFile(Path(L"in.jpg"), &decoded));

  std::string bytes = ReadBytes(Path(L"in.jpg"));
  size_t first = FindMarker(bytes, 0xE2);
  ASSERT_NE(first, std::string::npos);
  size_t second = FindMarker(bytes, 0xE2, first + SegmentSize(bytes, first));
  ASSERT_NE(second, std::string::npos);
  // An ICC marker: FF E2, length, "ICC_PROFILE\0", sequence number, count.
  const size_t seq = 4 + 12, count = 4 + 13;
  switch (c.patch) {
    case JpegPatch::JunkBeforeMarker: {
      size_t dqt = FindMarker(bytes, 0xDB);
      ASSERT_NE(dqt, std::string::npos);
      bytes.insert(dqt, "\x12\x34\x56", 3);
      break;
    }
    case JpegPatch::IccNumberedZero: bytes[first + seq] = 0; break;
    case JpegPatch::IccDuplicated: bytes[second + seq] = 1; break;
    case JpegPatch::IccBadCount: bytes[second + count] = 3; break;
    case JpegPatch::IccAfterSof: {
      size_t sof = FindMarker(bytes, 0xC0);
      ASSERT_NE(sof, std::string::npos);
      ASSERT_LT(second, sof);
      std::string icc = bytes.substr(first, second + SegmentSize(bytes, second) - first);
      bytes.insert(sof + SegmentSize(bytes, sof), icc);
      bytes.erase(first, icc.size());
      break;
    }
  }
  WriteBytes(Path(L"in.jpg"), bytes);

  FileMetadata kept;
  PosterizeToTiff(decoded, c.message, &kept);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(kept.icc, c.iccKept ? in.metadata.icc : std::vector<uint8_t>());
}

INSTANTIATE_TEST_SUITE_P(Warnings, JpegHarmlessWarning, ::testing::ValuesIn(kJpegWarnings),
                         CaseName<JpegWarningCase>);

// ---- XMP and IPTC in JPEG markers: extended XMP that cannot be put together, and
// Photoshop resources that run past their end, leave that piece out with a warning;
// the main packet and the pixels are kept. Chunks in any order and resources going on
// into a second APP13 marker are sound.

const char kGuid[] = "0123456789ABCDEF0123456789ABCDEF";

std::string MainPacket(bool note) {
  return std::string("<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
                     "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n"
                     " <rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'") +
         (note ? "\n  xmlns:xmpNote='http://ns.adobe.com/xmp/note/' xmpNote:HasExtendedXMP='" + std::string(kGuid) + "'" : "") +
         "><dc:format>main title</dc:format></rdf:Description>\n"
         "</rdf:RDF></x:xmpmeta>\n<?xpacket end='w'?>";
}

// Declares its namespace on rdf:RDF, which the merge must carry over.
const char kExtendedPacket[] =
    "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#' "
    "xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/'>\n"
    " <rdf:Description rdf:about=''><photoshop:City>extended city</photoshop:City>"
    "<photoshop:Instructions>three chunks of a hundred bytes and the rest, one after "
    "another</photoshop:Instructions></rdf:Description>\n</rdf:RDF></x:xmpmeta>";

// IPTC records: the record version and two keywords.
const std::string kIptc("\x1C\x02\x00\x00\x02\x00\x04\x1C\x02\x19\x00\x05" "boats\x1C\x02\x19\x00\x03sea", 25);

std::string Big32Text(uint32_t v) {
  std::string b;
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<char>(v >> shift));
  return b;
}

// An extended XMP marker's bytes.
std::string ExtendedChunk(const std::string& guid, uint32_t whole, uint32_t offset, const std::string& data) {
  return std::string("http://ns.adobe.com/xmp/extension/\0", 35) + guid + Big32Text(whole) + Big32Text(offset) + data;
}

// A Photoshop resource block: id, Pascal name, a size (the data's unless given).
std::string Resource(uint16_t id, const std::string& name, const std::string& data, uint32_t size = 0xFFFFFFFF) {
  std::string b = "8BIM";
  b.push_back(static_cast<char>(id >> 8));
  b.push_back(static_cast<char>(id));
  b.push_back(static_cast<char>(name.size()));
  b += name;
  if (name.size() % 2 == 0) b.push_back('\0');
  b += Big32Text(size == 0xFFFFFFFF ? static_cast<uint32_t>(data.size()) : size) + data;
  if (data.size() % 2) b.push_back('\0');
  return b;
}

const std::string kPhotoshop("Photoshop 3.0\0", 14);

enum class Markers {
  InOrder, OutOfOrder, LengthsDisagree, ChunkMissing, ChunksOverlap, LastChunkMissing,
  ClaimsFourGigabytes, OtherGuid, WithoutNote, NotXmp,
  IptcPastEnd, ResourceBeforeIptcPastEnd, IptcOverTwoMarkers, IptcAfterOtherResources,
};

struct MarkerDamageCase {
  const char* name;
  Markers markers;
  const char* message;  // nullptr: no warning
  bool extendedKept;
  bool iptcKept;
};

const MarkerDamageCase kMarkerDamage[] = {
    {"extended_in_order", Markers::InOrder, nullptr, true, true},
    {"extended_out_of_order", Markers::OutOfOrder, nullptr, true, true},
    {"extended_lengths_disagree", Markers::LengthsDisagree, "the extended XMP left out: its markers disagree on its length", false, true},
    {"extended_chunk_missing", Markers::ChunkMissing, "the extended XMP left out: a chunk of it is missing", false, true},
    {"extended_chunks_overlap", Markers::ChunksOverlap, "the extended XMP left out: its chunks overlap", false, true},
    {"extended_last_chunk_missing", Markers::LastChunkMissing, "the extended XMP left out: its last chunk is missing", false, true},
    {"extended_claims_4_gib", Markers::ClaimsFourGigabytes, "the extended XMP left out: its last chunk is missing", false, true},
    {"extended_of_another_packet", Markers::OtherGuid, "extended XMP that the main packet does not name left out", false, true},
    {"extended_without_the_note", Markers::WithoutNote, "extended XMP that the main packet does not name left out", false, true},
    {"extended_not_xmp", Markers::NotXmp, "the extended XMP left out: its descriptions or the main packet's cannot be found", false, true},
    {"iptc_past_the_end", Markers::IptcPastEnd, "the IPTC data left out: the Photoshop resources (APP13) are damaged", false, false},
    {"resource_before_iptc_past_the_end", Markers::ResourceBeforeIptcPastEnd,
     "the IPTC data left out: the Photoshop resources (APP13) are damaged", false, false},
    {"iptc_over_two_markers", Markers::IptcOverTwoMarkers, nullptr, false, true},
    {"iptc_after_other_resources", Markers::IptcAfterOtherResources, nullptr, false, true},
};

class JpegMarkerDamage : public JpegToTiff, public ::testing::WithParamInterface<MarkerDamageCase> {};

TEST_P(JpegMarkerDamage, KeepsTheImageAndTheSoundPieces) {
  const MarkerDamageCase& c = GetParam();
  JpegPicture in = Picture();
  FileMetadata& m = in.metadata;
  const bool extended = c.markers < Markers::IptcPastEnd;
  m.xmp = MainPacket(extended && c.markers != Markers::WithoutNote);
  const std::string packet = c.markers == Markers::NotXmp ? std::string(300, 'x') : std::string(kExtendedPacket);
  const uint32_t whole = static_cast<uint32_t>(packet.size());
  std::vector<std::string> chunks;
  for (uint32_t at = 0; at < whole; at += 100) {
    const std::string data = packet.substr(at, 100);
    uint32_t claimed = whole, offset = at;
    if (c.markers == Markers::LengthsDisagree && at == 100) claimed = whole + 1;
    if (c.markers == Markers::ChunksOverlap && at == 200) offset = at - 10;
    if (c.markers == Markers::ClaimsFourGigabytes) claimed = 0xFFFFFF00u;
    if (c.markers == Markers::ChunkMissing && at == 100) continue;
    if (c.markers == Markers::LastChunkMissing && at + 100 >= whole) continue;
    chunks.push_back(ExtendedChunk(c.markers == Markers::OtherGuid ? std::string(32, 'F') : kGuid, claimed, offset, data));
  }
  ASSERT_GE(chunks.size(), 3u);
  if (c.markers == Markers::OutOfOrder) std::reverse(chunks.begin(), chunks.end());
  if (extended)
    for (const std::string& chunk : chunks) m.markers.push_back({0xE1, chunk});
  switch (c.markers) {
    case Markers::IptcPastEnd:
      m.markers.push_back({0xED, kPhotoshop + Resource(0x0404, "", kIptc, 0x7FFFFFF0u)});
      break;
    case Markers::ResourceBeforeIptcPastEnd:
      m.markers.push_back({0xED, kPhotoshop + Resource(0x03ED, "", "resolution", 4000) + Resource(0x0404, "", kIptc)});
      break;
    case Markers::IptcOverTwoMarkers: {
      const std::string blocks = Resource(0x03ED, "", std::string(16, '\x01')) + Resource(0x0404, "", kIptc);
      m.markers.push_back({0xED, kPhotoshop + blocks.substr(0, 40)});
      m.markers.push_back({0xED, kPhotoshop + blocks.substr(40)});
      break;
    }
    case Markers::IptcAfterOtherResources:
      // An odd name and odd data, each padded.
      m.markers.push_back({0xED, kPhotoshop + Resource(0x03ED, "ab", "odd") + Resource(0x0404, "", kIptc)});
      break;
    default:
      m.iptc = kIptc;
      break;
  }
  WriteJpegFile(Path(L"in.jpg"), in);
  ASSERT_FALSE(HasFatalFailure());
  JpegPicture decoded;
  ASSERT_TRUE(ReadJpegFile(Path(L"in.jpg"), &decoded));

  FileMetadata kept;
  PosterizeToTiff(decoded, c.message, &kept);
  ASSERT_FALSE(HasFatalFailure());
  const std::string& xmp = kept.xmp;
  EXPECT_NE(xmp.find("<dc:format>main title</dc:format>"), std::string::npos) << xmp;
  EXPECT_EQ(xmp.find("HasExtendedXMP"), std::string::npos) << "the note outlives its packet: " << xmp;
  EXPECT_EQ(xmp.find("<photoshop:City>extended city</photoshop:City>") != std::string::npos, c.extendedKept) << xmp;
  if (c.extendedKept) {
    EXPECT_NE(xmp.find("xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/'"), std::string::npos)
        << "the extended packet's namespace is declared: " << xmp;
  }
  EXPECT_EQ(kept.iptc, c.iptcKept ? kIptc : std::string());
}

INSTANTIATE_TEST_SUITE_P(Markers, JpegMarkerDamage, ::testing::ValuesIn(kMarkerDamage),
                         CaseName<MarkerDamageCase>);

// Corrupt entropy data still fails: a warning that means lost data is damage.
TEST_F(Codecs, JpegCorruptEntropyDataStillFails) {
  JpegPicture in;
  in.width = 64;
  in.height = 64;
  std::string noise = Noise(in.width * in.height * 3, 3);
  in.samples.assign(noise.begin(), noise.end());
  WriteJpegFile(Path(L"in.jpg"), in);
  ASSERT_FALSE(HasFatalFailure());
  std::string bytes = ReadBytes(Path(L"in.jpg"));
  size_t sos = bytes.find("\xFF\xDA");
  ASSERT_NE(sos, std::string::npos);
  // A run of 0xFF 0x00 pairs (stuffed 1 bits) in the middle of the scan: no valid
  // Huffman code is all ones.
  size_t middle = sos + (bytes.size() - sos) / 2;
  for (size_t i = 0; i < 16; i += 2) {
    bytes[middle + i] = '\xFF';
    bytes[middle + i + 1] = '\0';
  }
  WriteBytes(Path(L"in.jpg"), bytes);
  ProcessResult run = Posterize(L"in.jpg", L"out.tif");
  EXPECT_EQ(run.exitCode, 1u);
  EXPECT_NE(run.err.find("Corrupt JPEG data"), std::string::npos) << run.err;
  EXPECT_EQ(Files(), std::vector<std::wstring>{L"in.jpg"}) << "nothing is written";
}

// A chunk that claims far more than the file holds is never allocated at its claimed
// size (a few bytes of file once made libpng ask for 1.9 GB): the read is refused as
// damage after the pixels, bounded, with libpng's notes on the chunk.
TEST_F(Codecs, PngChunkClaimingGigabytesIsNotAllocated) {
  PngPicture in;
  in.width = 8;
  in.height = 8;
  in.colourType = PNG_COLOR_TYPE_GRAY;
  in.rows.assign(64, 0x40);
  WritePngFile(Path(L"in.png"), in);
  ASSERT_FALSE(HasFatalFailure());
  std::string bytes = ReadBytes(Path(L"in.png"));
  size_t end = FindChunk(bytes, "IEND");
  ASSERT_NE(end, std::string::npos);
  bytes.replace(end, std::string::npos, std::string("\x70\x00\x00\x00tEXtComment\0short", 21));
  WriteBytes(Path(L"in.png"), bytes);
  ProcessResult run = Posterize(L"in.png", L"out.png");
  EXPECT_EQ(run.exitCode, 1u);
  EXPECT_NE(run.err.find("insufficient memory to read chunk"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("damaged PNG data after the pixels"), std::string::npos) << run.err;
  EXPECT_EQ(Files(), std::vector<std::wstring>{L"in.png"}) << "nothing is written";
}

}  // namespace
