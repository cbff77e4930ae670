// host/fxhost/codecbase/png_deflate.cpp
#include "host/fxhost/codecbase/png_deflate.h"

#include <zlib.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace {

// Compresses filtered PNG rows into one zlib stream, with several threads working on separate
// bands of rows. Each band becomes a piece of raw deflate data, primed with the filtered bytes
// before it so that matches can reach back across the join. Bands run in waves of at most one per
// thread, and each wave is emitted in row order before the next begins. The header goes out first
// and the combined Adler-32 last. Worker threads share the row source, so rows.make must bear
// concurrent calls, and rows before a join are made more than once.
const size_t kBandBytes = 1 << 21;  // input per band: large enough that joins cost nothing
const size_t kWindow = 32768;
const unsigned kMaxThreads = 8;

struct Band {
  int first = 0, end = 0;  // rows
  std::vector<uint8_t> out;
  // 1 is the Adler-32 of no data, the value a checksum starts from.
  uLong adler = 1;
  uLong length = 0;
  bool ok = false;
};

// Rows [first, end) filtered, each after its filter byte, appended to data.
void FilteredRows(const PngRows& rows, int first, int end, std::vector<uint8_t>* data,
                  std::vector<uint8_t>* raw) {
  const size_t n = rows.rowBytes;
  raw->resize(n);
  for (int y = first; y < end; ++y) {
    rows.make(y, raw->data());
    size_t at = data->size();
    data->resize(at + 1 + n);
    uint8_t* line = data->data() + at;
    if (rows.filter == PngRowFilter::None) {
      line[0] = 0;
      std::copy(raw->begin(), raw->end(), line + 1);
    } else {
      line[0] = 1;
      const size_t back = static_cast<size_t>(rows.pixelBytes);
      // Each byte has the one a pixel to its left subtracted, modulo 256; the first pixel has no
      // left neighbour and subtracts 0. With 3-byte pixels, 10 20 30 15 becomes 10 20 30 5.
      // Nothing from the row above is used, so a band can be filtered on its own.
      for (size_t i = 0; i < n; ++i)
        line[1 + i] = static_cast<uint8_t>((*raw)[i] - (i >= back ? (*raw)[i - back] : 0));
    }
  }
}

void DeflateBand(const PngRows& rows, int level, bool last, Band* band) {
  try {
    std::vector<uint8_t> input, raw, dictionary;
    FilteredRows(rows, band->first, band->end, &input, &raw);
    band->adler = adler32(1, input.data(), static_cast<uInt>(input.size()));
    band->length = static_cast<uLong>(input.size());
    if (band->first > 0) {
      // The filtered bytes just before the band: the rows that cover the window.
      size_t line = rows.rowBytes + 1;
      // Rounded up to whole rows: with 10001-byte lines, 4 rows give 40004 bytes, and the trim
      // below keeps the last 32768.
      int back = static_cast<int>((kWindow + line - 1) / line);
      FilteredRows(rows, std::max(0, band->first - back), band->first, &dictionary, &raw);
      if (dictionary.size() > kWindow)
        dictionary.erase(dictionary.begin(), dictionary.end() - kWindow);
    }
    z_stream z = {};
    // Negative window bits give raw deflate without header or checksum, which the caller writes
    // once for the whole stream.
    if (deflateInit2(&z, level, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) return;
    bool ok = dictionary.empty() ||
              deflateSetDictionary(&z, dictionary.data(), static_cast<uInt>(dictionary.size())) == Z_OK;
    band->out.resize(deflateBound(&z, static_cast<uLong>(input.size())) + 16);
    z.next_in = input.data();
    z.avail_in = static_cast<uInt>(input.size());
    z.next_out = band->out.data();
    z.avail_out = static_cast<uInt>(band->out.size());
    // A sync flush ends on a byte boundary without marking a final block, so the next band's bytes
    // can follow directly; only the last band finishes the stream.
    int result = ok ? deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH) : Z_STREAM_ERROR;
    // There is a single deflate call, so anything short of all input consumed counts as failure.
    ok = ok && (last ? result == Z_STREAM_END : result == Z_OK) && z.avail_in == 0;
    band->out.resize(band->out.size() - z.avail_out);
    deflateEnd(&z);
    band->ok = ok;
  } catch (...) {
    band->ok = false;  // out of memory: reported by the caller
  }
}

}  // namespace

bool DeflatePngRows(const PngRows& rows, int level,
                    const std::function<bool(const uint8_t* data, size_t size)>& emit) {
  const size_t line = rows.rowBytes + 1;
  // A line longer than a band still gets a band of one row.
  const int perBand = static_cast<int>(std::max<size_t>(1, kBandBytes / line));
  // Rounded up: 1000 rows at 209 a band make 5 bands, the last of 164 rows.
  const int bands = (rows.height + perBand - 1) / perBand;
  // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
  unsigned threads = std::max(1u, std::min(std::thread::hardware_concurrency(), kMaxThreads));
  threads = std::min<unsigned>(threads, static_cast<unsigned>(bands));

  // The zlib header: deflate with a 32 KiB window, the level class, the check bits.
  const unsigned cmf = 0x78;
  unsigned flg = (level <= 1 ? 0u : level <= 5 ? 1u : level == 6 ? 2u : 3u) << 6;
  // The two header bytes, read as one big-endian number, must be a multiple of 31. At level 6,
  // 0x7880 leaves 3, so 28 is added and the flag byte becomes 0x9C.
  flg += 31 - (cmf * 256 + flg) % 31;
  const uint8_t header[2] = {static_cast<uint8_t>(cmf), static_cast<uint8_t>(flg)};
  if (!emit(header, 2)) return false;

  uLong adler = 1;
  std::vector<Band> wave(threads);
  for (int first = 0; first < bands; first += static_cast<int>(threads)) {
    int count = std::min(static_cast<int>(threads), bands - first);
    std::vector<std::thread> workers;
    for (int i = 0; i < count; ++i) {
      Band& band = wave[i];
      band = Band();
      band.first = (first + i) * perBand;
      band.end = std::min(rows.height, band.first + perBand);
      bool last = first + i == bands - 1;
      if (i == count - 1) {
        DeflateBand(rows, level, last, &band);  // this thread does one band too
      } else {
        try {
          workers.emplace_back(DeflateBand, std::cref(rows), level, last, &band);
        } catch (...) {
          DeflateBand(rows, level, last, &band);  // no thread to be had: here
        }
      }
    }
    // The workers hold references to rows and to their wave slots, so all must end before results
    // are read or the function returns.
    for (std::thread& worker : workers) worker.join();
    for (int i = 0; i < count; ++i) {
      Band& band = wave[i];
      if (!band.ok || !emit(band.out.data(), band.out.size())) return false;
      // Joins the checksums as if the data had been summed in one pass; this depends on row order
      // and on the uncompressed length.
      adler = adler32_combine(adler, band.adler, static_cast<z_off_t>(band.length));
      // Swapping with an empty vector releases the memory at once, which clear() would not.
      std::vector<uint8_t>().swap(band.out);
    }
  }
  const uint8_t check[4] = {static_cast<uint8_t>(adler >> 24), static_cast<uint8_t>(adler >> 16),
                            static_cast<uint8_t>(adler >> 8), static_cast<uint8_t>(adler)};
  return emit(check, 4);
}
