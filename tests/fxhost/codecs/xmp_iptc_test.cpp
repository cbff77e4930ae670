// tests/fxhost/codecs/xmp_iptc_test.cpp
// XMP and IPTC as a peer tool writes and reads them: inputs of each type are made here
// through the libraries, exiftool (run natively) writes XMP properties into all of them
// and IPTC records into JPEG, PNG and TIFF, and exiftool must read the same properties
// back from every output type that holds them (IPTC not from WebP), a packet
// beyond one JPEG marker as extended XMP; --strip leaves none. Without exiftool: TIFF
// pages that share one packet carry it only as far as the metadata bound.
#include "tests/fxhost/codecs/codecs_fixture.h"

#include <png.h>
#include <webp/encode.h>

#include <algorithm>
#include <sstream>

#include "tests/fxhost/codecs/tiff_bytes.h"
#include "tests/support/unix_command.h"

namespace {

// An input and what exiftool writes into it: the XMP properties always, the IPTC
// records where the type has a place for them, and a description beyond one JPEG
// marker (which exiftool itself writes into a JPEG as extended XMP).
struct Input {
  const char* name;
  const wchar_t* file;
  bool iptc;
  bool large;
};

const Input kInputs[] = {
    {"jpeg", L"jpeg.jpg", true, false},
    {"jpeg_extended", L"jpeg_extended.jpg", true, true},
    // exiftool keeps IPTC in a PNG as ImageMagick does, in a raw profile text.
    {"png", L"png.png", true, false},
    {"tiff", L"tiff.tif", true, false},
    // exiftool gives tag 33723 the type LONG: in a big-endian file libtiff turns its
    // bytes round, four at a time.
    {"tiff_big_endian", L"tiff_mm.tif", true, false},
    {"tiff_large", L"tiff_large.tif", true, true},
    {"webp", L"webp.webp", false, false},
};

struct Output {
  const wchar_t* type;  // --type, and the outputs' extension
  bool iptc;            // the type holds IPTC records
};

const Output kOutputs[] = {{L"jpg", true}, {L"png", true}, {L"tif", true}, {L"webp", false}};

// exiftool's arguments, one a line (UTF-8): values beyond ASCII, a list, a number.
const char kXmpArgs[] =
    "-XMP-dc:Title=Harbour at dusk\n"
    "-XMP-dc:Subject=boats\n"
    "-XMP-dc:Subject=sea\n"
    "-XMP-dc:Creator=A. Photographer\n"
    "-XMP-dc:Rights=\xC2\xA9 2026 A. Photographer\n"
    "-XMP-photoshop:City=\xC3\x85lesund\n"
    "-XMP-xmp:Rating=4\n";
const char kIptcArgs[] =
    "-IPTC:CodedCharacterSet=UTF8\n"
    "-IPTC:Keywords=boats\n"
    "-IPTC:Keywords=sea\n"
    "-IPTC:Caption-Abstract=Boats in the harbour at dusk\n"
    "-IPTC:CopyrightNotice=\xC2\xA9 2026 A. Photographer\n";
const char kLargeArgs[] = "-XMP-dc:Description<=description.txt\n";

std::string Narrow(const std::wstring& s) { return std::string(s.begin(), s.end()); }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool Starts(const std::string& s, const char* prefix) { return s.compare(0, strlen(prefix), prefix) == 0; }

// exiftool's groups as its dumps (-G1 -s) begin their lines.
bool IsXmp(const std::string& line) { return Starts(line, "[XMP-"); }
bool IsIptc(const std::string& line) { return Starts(line, "[IPTC]"); }
// Where a JPEG's extended packet is found, exiftool shows the note that names it; it
// names each writer's own packet, so it is compared only for being there.
bool IsNote(const std::string& line) { return Starts(line, "[XMP-xmpNote]") && line.find("HasExtendedXMP") != std::string::npos; }

class XmpIptc : public Codecs {
 protected:
  void TearDown() override {
    for (const Output& o : kOutputs)
      for (const wchar_t* folder : {L"out_", L"stripped_"}) {
        const std::wstring dir = Path(folder + std::wstring(o.type)) + L"\\";
        for (const std::wstring& name : FilesIn(dir)) DeleteFileW((dir + name).c_str());
        RemoveDirectoryW(dir.c_str());
      }
    Codecs::TearDown();
  }

  // A command of the test's folder; its exit status.
  int Unix(const std::string& command) {
    std::string error;
    const int status = RunUnixCommand("cd '" + UnixPathOf(dir_) + "' && " + command, 60000, &error);
    EXPECT_EQ(status, 0) << command << ": " << error;
    return status;
  }

  // Every input, made through the libraries and given its properties by exiftool.
  void MakeInputs() {
    std::vector<uint8_t> rgb;
    for (int i = 0; i < 24 * 16 * 3; ++i) rgb.push_back(static_cast<uint8_t>(i * 7 + i / 40));
    JpegPicture jpeg;
    jpeg.width = 24;
    jpeg.height = 16;
    jpeg.samples = rgb;
    PngPicture png;
    png.width = 24;
    png.height = 16;
    png.colourType = PNG_COLOR_TYPE_RGB;
    png.rows = rgb;
    TiffPage tiff;
    tiff.width = 24;
    tiff.height = 16;
    tiff.samples = 3;
    tiff.photometric = PHOTOMETRIC_RGB;
    tiff.data = rgb;
    TiffPage bigEndian = tiff;
    bigEndian.bigEndian = true;
    uint8_t* webp = nullptr;
    const size_t webpSize = WebPEncodeLosslessRGB(rgb.data(), 24, 16, 24 * 3, &webp);
    ASSERT_GT(webpSize, 0u);
    WriteBytes(Path(L"webp.webp"), std::string(reinterpret_cast<char*>(webp), webpSize));
    WebPFree(webp);
    WriteJpegFile(Path(L"jpeg.jpg"), jpeg);
    WriteJpegFile(Path(L"jpeg_extended.jpg"), jpeg);
    WritePngFile(Path(L"png.png"), png);
    WriteTiffFile(Path(L"tiff.tif"), {tiff});
    WriteTiffFile(Path(L"tiff_mm.tif"), {bigEndian});
    WriteTiffFile(Path(L"tiff_large.tif"), {tiff});
    ASSERT_FALSE(HasFatalFailure());

    // 120 KB of words: well beyond one JPEG marker.
    std::string words;
    for (int i = 0; words.size() < 120000; ++i) words += "word" + std::to_string(i * 7919 % 100003) + " ";
    WriteBytes(Path(L"description.txt"), words);
    WriteBytes(Path(L"xmp.args"), kXmpArgs);
    WriteBytes(Path(L"iptc.args"), kIptcArgs);
    WriteBytes(Path(L"large.args"), kLargeArgs);
    for (const Input& in : kInputs) {
      std::string command = "exiftool -q -q -overwrite_original -@ xmp.args";
      if (in.iptc) command += " -@ iptc.args";
      if (in.large) command += " -@ large.args";
      ASSERT_EQ(Unix(command + " " + Narrow(in.file)), 0);
    }
  }

  // fxhost on every input into one folder per output type.
  void PosterizeAll(const wchar_t* folder, const std::vector<std::wstring>& options) {
    for (const Output& o : kOutputs) {
      const std::wstring dir = folder + std::wstring(o.type);
      ASSERT_TRUE(CreateDirectoryW(Path(dir).c_str(), nullptr));
      std::vector<std::wstring> args = {L"--quiet", L"--levels", L"256", L"--out-dir", dir, L"--type", o.type};
      args.insert(args.end(), options.begin(), options.end());
      for (const Input& in : kInputs) args.push_back(in.file);
      ProcessResult run = Run(args);
      ASSERT_EQ(run.exitCode, 0u) << run.err;
      EXPECT_EQ(run.err.find("warning"), std::string::npos) << run.err;
    }
  }

  // exiftool's dump of every XMP and IPTC property (and its own warnings) of each
  // file named, written beside it as NAME.txt.
  void Dump(const std::string& files) {
    Unix("exiftool -q -q -a -G1 -s -XMP:all -IPTC:all -ExifTool:Warning -w! %d%f.%e.txt " + files);
  }

  std::vector<std::string> DumpOf(const std::wstring& file) { return Lines(ReadBytes(Path(file + L".txt"))); }

  static std::wstring OutputName(const wchar_t* folder, const Input& in, const Output& o) {
    std::wstring base = in.file;
    return folder + std::wstring(o.type) + L"\\" + base.substr(0, base.rfind(L'.') + 1) + o.type;
  }
};

TEST_F(XmpIptc, ExiftoolReadsThePropertiesBackFromEveryOutput) {
  MakeInputs();
  ASSERT_FALSE(HasFatalFailure());
  PosterizeAll(L"out_", {});
  ASSERT_FALSE(HasFatalFailure());
  std::string files;
  for (const Input& in : kInputs) files += " " + Narrow(in.file);
  Dump(files + " out_*/*");

  for (const Input& in : kInputs) {
    SCOPED_TRACE(in.name);
    const std::vector<std::string> given = DumpOf(in.file);
    // exiftool did write what the case says, a JPEG's large packet as extended XMP.
    ASSERT_TRUE(std::any_of(given.begin(), given.end(), [](const std::string& line) {
      return IsXmp(line) && line.find("Title") != std::string::npos && line.find("Harbour at dusk") != std::string::npos;
    })) << ReadBytes(Path(std::wstring(in.file) + L".txt"));
    EXPECT_EQ(std::any_of(given.begin(), given.end(), IsIptc), in.iptc);
    EXPECT_EQ(std::any_of(given.begin(), given.end(), IsNote), in.large && Starts(in.name, "jpeg"));
    for (const Output& o : kOutputs) {
      const std::wstring output = OutputName(L"out_", in, o);
      SCOPED_TRACE(Narrow(output));
      std::vector<std::string> want, got;
      for (const std::string& line : given)
        if ((IsXmp(line) || (IsIptc(line) && o.iptc)) && !IsNote(line)) want.push_back(line);
      const std::vector<std::string> dump = DumpOf(output);
      bool note = false;
      for (const std::string& line : dump) {
        if (IsNote(line))
          note = true;
        else
          got.push_back(line);
      }
      EXPECT_EQ(got, want);
      // A JPEG output holds a packet beyond one marker as extended XMP, any other in one.
      EXPECT_EQ(note, in.large && o.type == std::wstring(L"jpg"));
    }
  }
}

TEST_F(XmpIptc, StripLeavesNone) {
  MakeInputs();
  ASSERT_FALSE(HasFatalFailure());
  PosterizeAll(L"stripped_", {L"--strip"});
  ASSERT_FALSE(HasFatalFailure());
  Dump("stripped_*/*");
  for (const Input& in : kInputs)
    for (const Output& o : kOutputs) {
      const std::wstring output = OutputName(L"stripped_", in, o);
      const std::vector<std::string> dump = DumpOf(output);
      EXPECT_TRUE(dump.empty()) << Narrow(output) << ": " << ReadBytes(Path(output + L".txt"));
    }
}

// Pages that all point at one packet cost it once each in the output: the pages carry
// it while the bound has room, the rest go without, and one warning says so.
TEST_F(Codecs, PagesSharingOnePacketCarryItAsFarAsTheBound) {
  const int pages = 8;
  std::string packet = "<x:xmpmeta xmlns:x='adobe:ns:meta/'>";
  packet += Noise(40000, 3);
  for (char& c : packet) c = static_cast<char>('a' + static_cast<uint8_t>(c) % 26);
  TiffBytes file;
  const uint32_t strip = file.AddData(std::string(16 * 16, '\x40'));
  const uint32_t xmp = file.AddData(packet);
  for (int p = 0; p < pages; ++p)
    file.AddDirectory({{256, 3, {16}}, {257, 3, {16}}, {258, 3, {8}}, {259, 3, {1}}, {262, 3, {1}},
                       {273, 4, {strip}}, {277, 3, {1}}, {278, 3, {16}}, {279, 4, {256}},
                       {700, 1, {xmp}, static_cast<uint32_t>(packet.size())}});
  const std::string bytes = file.Bytes();
  WriteBytes(Path(L"in.tif"), bytes);

  ProcessResult run = Posterize(L"in.tif", L"out.tif");
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  const uint64_t bound = 4 * bytes.size() + 65536;
  const size_t carried = static_cast<size_t>(bound / packet.size());
  ASSERT_LT(carried, static_cast<size_t>(pages));
  EXPECT_NE(run.err.find("the XMP packet (" + std::to_string(packet.size()) +
                         " bytes) left out: the metadata would pass its bound of " +
                         std::to_string(bound) + " bytes"),
            std::string::npos)
      << run.err;
  std::vector<TiffPage> out;
  ASSERT_TRUE(ReadTiffFile(Path(L"out.tif"), &out));
  ASSERT_EQ(out.size(), static_cast<size_t>(pages));
  for (size_t p = 0; p < out.size(); ++p)
    EXPECT_EQ(out[p].metadata.xmp, p < carried ? packet : std::string()) << "page " << p + 1;
}

}  // namespace
