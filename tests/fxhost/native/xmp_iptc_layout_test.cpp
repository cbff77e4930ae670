// tests/fxhost/native/xmp_iptc_layout_test.cpp
// XMP and IPTC as fxhost lays them out in a JPEG's markers, read back by its own
// reader: a packet fits one marker up to its last byte and goes as extended XMP one
// byte later, named by the MD5 digest of the extended packet (checked against known
// digests), and put together on reading only within the metadata bound; the note is
// found and taken out in each form writers use; IPTC fills one APP13 marker to its last
// byte; a PNG's raw profile text gives back its bytes, and a damaged one none.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/fxhost/codecbase/codec_warning.h"
#include "host/fxhost/codecs/jpeg_xmp_iptc.h"
#include "host/fxhost/image/md5.h"
#include "host/fxhost/image/raw_profile.h"
#include "host/fxhost/image/xmp_packet.h"
#include "tests/support/case_name.h"

namespace {

struct DigestCase {
  const char* name;
  std::string text;
  const char* digest;
};

// RFC 1321's test suite, and lengths around the padding's block boundary.
const DigestCase kDigests[] = {
    {"empty", "", "D41D8CD98F00B204E9800998ECF8427E"},
    {"a", "a", "0CC175B9C0F1B6A831C399E269772661"},
    {"abc", "abc", "900150983CD24FB0D6963F7D28E17F72"},
    {"message_digest", "message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
    {"alphabet", "abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
    {"alphanumerics", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "D174AB98D277D9F5A5611C2C9F419D9F"},
    {"eighty_digits",
     "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57EDF4A22BE3C955AC49DA2E2107B67A"},
    {"a_55", std::string(55, 'a'), "EF1772B6DFF9A122358552954AD0DF65"},
    {"a_56", std::string(56, 'a'), "3B0C8AC703F828B04C6C197006D17218"},
    {"a_63", std::string(63, 'a'), "B06521F39153D618550606BE297466D5"},
    {"a_64", std::string(64, 'a'), "014842D480B571495A4A0363793F7367"},
    {"a_65", std::string(65, 'a'), "C743A45E0D2E6A95CB859ADAE0248435"},
    {"a_million", std::string(1000000, 'a'), "7707D6AE4E027C70EEA2A935C2296F21"},
};

class Digest : public ::testing::TestWithParam<DigestCase> {};

TEST_P(Digest, IsTheKnownOne) {
  const DigestCase& c = GetParam();
  EXPECT_EQ(Md5Hex(c.text.data(), c.text.size()), c.digest);
}

INSTANTIATE_TEST_SUITE_P(Texts, Digest, ::testing::ValuesIn(kDigests), CaseName<DigestCase>);

const std::string kRdf = "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">";

// A packet of exactly size bytes: one description whose value pads it out.
std::string PacketOf(size_t size) {
  const std::string head = "<?xpacket begin=\"\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
                           "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">" + kRdf +
                           "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:format>";
  const std::string tail = "</dc:format></rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>";
  std::string value;
  for (size_t i = 0; head.size() + value.size() + tail.size() < size; ++i) value.push_back(static_cast<char>('a' + i % 26));
  return head + value + tail;
}

std::vector<JpegMarker> AsMarkers(const std::vector<std::vector<uint8_t>>& bytes) {
  std::vector<JpegMarker> markers;
  for (const std::vector<uint8_t>& b : bytes) markers.push_back({0xE1, b.data(), b.size()});
  return markers;
}

struct LayoutCase {
  const char* name;
  size_t size;
  size_t markers;  // as written
};

const LayoutCase kLayouts[] = {
    {"fills_one_marker", 65504, 1},
    {"one_byte_more", 65505, 2},  // the main packet and one chunk
    {"two_hundred_kilobytes", 200000, 5},
};

class XmpLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(XmpLayout, ReadsBackAsOnePacket) {
  const LayoutCase& c = GetParam();
  const std::string text = PacketOf(c.size);
  ASSERT_EQ(text.size(), c.size);
  const std::vector<std::vector<uint8_t>> written = JpegXmpMarkers(std::vector<uint8_t>(text.begin(), text.end()));
  ASSERT_EQ(written.size(), c.markers);
  for (const std::vector<uint8_t>& marker : written) EXPECT_LE(marker.size(), 65533u);

  // In any order the chunks come back as the packet's description, without the note.
  std::vector<JpegMarker> markers = AsMarkers(written);
  std::reverse(markers.begin() + 1, markers.end());
  ImageMetadata m;
  ReadJpegXmpAndIptc(markers, L"test.jpg", &m);
  const std::string read(m.xmp.begin(), m.xmp.end());
  if (c.markers == 1) {
    EXPECT_EQ(read, text);
    return;
  }
  const size_t description = text.find("<rdf:Description");
  const std::string body = text.substr(description, text.find("</rdf:RDF>") - description);
  EXPECT_NE(read.find(body), std::string::npos);
  EXPECT_EQ(read.find("HasExtendedXMP"), std::string::npos) << read.substr(0, 600);

  // The main packet names the extended one by the digest of its bytes, which every
  // chunk gives whole with its own offset.
  const std::string main(written[0].begin() + 29, written[0].end());
  std::string extended;
  for (size_t i = 1; i < written.size(); ++i) {
    const std::vector<uint8_t>& chunk = written[i];
    ASSERT_EQ(std::string(chunk.begin() + 35, chunk.begin() + 67), ExtendedXmpGuid(main));
    const uint32_t offset = static_cast<uint32_t>(chunk[71]) << 24 | chunk[72] << 16 | chunk[73] << 8 | chunk[74];
    EXPECT_EQ(offset, extended.size());
    extended.append(chunk.begin() + 75, chunk.end());
  }
  EXPECT_EQ(ExtendedXmpGuid(main), Md5Hex(extended.data(), extended.size()));
  EXPECT_EQ(extended.compare(0, 11, "<x:xmpmeta "), 0) << "the extended packet has no packet wrapper";
}

INSTANTIATE_TEST_SUITE_P(Sizes, XmpLayout, ::testing::ValuesIn(kLayouts), CaseName<LayoutCase>);

std::vector<std::wstring> warnings;
void Keep(const std::wstring& line) { warnings.push_back(line); }

// The extended packet is put together only within the metadata bound of the input's
// size: beyond it the main packet stays alone, without its note, and a warning says why.
TEST(XmpBound, LeavesOutAnExtendedPacketBeyondIt) {
  const std::string text = PacketOf(200000);
  const std::vector<std::vector<uint8_t>> written = JpegXmpMarkers(std::vector<uint8_t>(text.begin(), text.end()));
  ImageMetadata m;
  m.sourceBytes = 30000;  // a bound of 4 x 30000 + 65536 = 185536 bytes
  warnings.clear();
  SetWarningSink(Keep);
  ReadJpegXmpAndIptc(AsMarkers(written), L"test.jpg", &m);
  SetWarningSink(nullptr);
  const std::string read(m.xmp.begin(), m.xmp.end());
  EXPECT_EQ(read.find("<dc:format>"), std::string::npos);
  EXPECT_EQ(read.find("HasExtendedXMP"), std::string::npos) << read;
  EXPECT_NE(read.find("<rdf:Description"), std::string::npos) << "the main packet is kept: " << read;
  ASSERT_EQ(warnings.size(), 1u);
  // The extended packet: the x:xmpmeta element, without the packet wrapper.
  const size_t extended = text.find("<?xpacket end") - text.find("<x:xmpmeta");
  EXPECT_NE(warnings[0].find(L"the extended XMP (" + std::to_wstring(extended) +
                             L" bytes) left out: the metadata would pass its bound of 185536 bytes"),
            std::wstring::npos)
      << std::string(warnings[0].begin(), warnings[0].end());
}

struct NoteCase {
  const char* name;
  std::string packet;
  std::string without;  // the packet with the note taken out
};

const NoteCase kNotes[] = {
    {"attribute_in_double_quotes",
     "<rdf:Description rdf:about=\"\"\n  xmpNote:HasExtendedXMP=\" 0123ABCD \"/>",
     "<rdf:Description rdf:about=\"\"/>"},
    {"attribute_in_single_quotes_of_another_prefix",
     "<rdf:Description n:HasExtendedXMP='0123ABCD' rdf:about=''/>",
     "<rdf:Description rdf:about=''/>"},
    {"element",
     "<rdf:Description rdf:about=''>\n  <xmpNote:HasExtendedXMP>0123ABCD</xmpNote:HasExtendedXMP>\n</rdf:Description>",
     "<rdf:Description rdf:about=''>\n</rdf:Description>"},
};

class ExtendedNote : public ::testing::TestWithParam<NoteCase> {};

TEST_P(ExtendedNote, IsFoundAndTakenOut) {
  const NoteCase& c = GetParam();
  EXPECT_EQ(ExtendedXmpGuid(c.packet), "0123ABCD");
  std::string packet = c.packet;
  ASSERT_TRUE(RemoveExtendedXmpNote(&packet));
  EXPECT_EQ(packet, c.without);
  EXPECT_EQ(ExtendedXmpGuid(packet), "");
  EXPECT_FALSE(RemoveExtendedXmpNote(&packet));
}

INSTANTIATE_TEST_SUITE_P(Forms, ExtendedNote, ::testing::ValuesIn(kNotes), CaseName<NoteCase>);

TEST(IptcLayout, FillsOneMarkerToItsLastByte) {
  for (size_t size : {kJpegIptcBytes - 1, kJpegIptcBytes}) {
    const std::vector<uint8_t> iptc(size, 0x1C);
    const std::vector<uint8_t> marker = JpegIptcMarker(iptc);
    EXPECT_LE(marker.size(), 65533u) << size;
    ImageMetadata m;
    ReadJpegXmpAndIptc({{0xED, marker.data(), marker.size()}}, L"test.jpg", &m);
    EXPECT_EQ(m.iptc, iptc) << size;
  }
  EXPECT_EQ(JpegIptcMarker(std::vector<uint8_t>(kJpegIptcBytes + 1, 0x1C)).size(), 65534u)
      << "one byte more needs a second marker";
}

// A raw profile text as ImageMagick and exiftool write it, and damaged ones.
TEST(RawProfile, GivesBackItsBytesAndRefusesDamage) {
  std::vector<uint8_t> bytes;
  for (int i = 0; i < 100; ++i) bytes.push_back(static_cast<uint8_t>(i * 37));
  const std::string text = RawProfileText("IPTC", bytes);
  EXPECT_EQ(text.substr(0, 23), "\nIPTC profile\n     100\n");
  EXPECT_EQ(text.substr(23, 72), "00254a6f94b9de03284d7297bce1062b50759abfe4092e53789dc2e70c31567ba0c5ea0f");
  std::vector<uint8_t> back;
  EXPECT_TRUE(ParseRawProfile(text, &back));
  EXPECT_EQ(back, bytes);
  // exiftool's own, upper-case digits and all.
  EXPECT_TRUE(ParseRawProfile("\nIPTC profile\n       4\n1C02\n1900\n", &back));
  EXPECT_EQ(back, (std::vector<uint8_t>{0x1C, 0x02, 0x19, 0x00}));
  struct Damaged {
    const char* name;
    std::string text;
  };
  const Damaged damaged[] = {{"no_count", "\nIPTC profile\n\n1c02\n"},
                             {"count_beyond_the_digits", "\nIPTC profile\n       9\n1c02\n"},
                             {"huge_count", "\nIPTC profile\n99999999999999999999\n1c\n"},
                             {"not_hexadecimal", "\nIPTC profile\n       2\n1g02\n"},
                             {"one_line", "IPTC profile 2 1c02"}};
  for (const Damaged& d : damaged) EXPECT_FALSE(ParseRawProfile(d.text, &back)) << d.name;
}

}  // namespace
