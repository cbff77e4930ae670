// tone/tonemap.cpp
// The tone map: curve reset, flip and table build, and channel selection.
// Out-of-range fields get a defined, memory-safe result: the walk uses 1 to 13 points and
// writes only entries 0 to 255, a stretch over a span of 0 is off, and integer products
// are widened so that no field value can overflow (for in-range fields the results are
// those of 32-bit arithmetic).
// Every effect run builds a map, so the common cases are quick: the reset points come
// from a table made at compile time with the same double arithmetic, a walk along the
// diagonal is a copy of the identity, segments whose sums fit 32 bits are walked in 32
// bits, and posterisation cuts its bands with integer sums (they give the band edges and
// indices of the running sums in double precision, as none of them falls on a half).
#include "tone/tonemap.h"

#include <string.h>

#include "base/blocks.h"

namespace {

// The contrast step is done in double precision. The x87 unit keeps intermediates in
// extended precision by default, which rounds some contrast positions differently; its
// precision control is set to 53 bits for the length of that step and put back
// afterwards, so the host's floating-point state is untouched and no SSE2 processor is
// required.
uint16_t BeginDoublePrecision() {
  uint16_t saved;
  __asm__ volatile("fnstcw %0" : "=m"(saved) : : "memory");
  uint16_t word = (uint16_t)((saved & ~0x0300u) | 0x0200u);
  __asm__ volatile("fldcw %0" : : "m"(word) : "memory");
  return saved;
}

void EndDoublePrecision(uint16_t saved) { __asm__ volatile("fldcw %0" : : "m"(saved) : "memory"); }

bool IsChannel(uint16_t id) { return id >= TONE_MASTER && id <= TONE_BLACK; }

// Half away from zero. Every caller keeps v well inside the 32-bit range.
constexpr int32_t RoundHalfAway(double v) {
  return v >= 0.0 ? (int32_t)(v + 0.5) : (int32_t)(v - 0.5);
}

// The reset points of every count: point i of n is round(i x 255 / (n - 1)) in double
// precision, evaluated by the compiler (whose doubles are those of the 53-bit precision
// the build runs in).
struct ResetPoints {
  int32_t of[TONE_MAX_POINTS + 1][TONE_MAX_POINTS];  // of[n][i]
};

constexpr ResetPoints MakeResetPoints() {
  ResetPoints points{};
  for (int32_t n = 1; n <= TONE_MAX_POINTS; ++n) {
    double d = n == 1 ? 0.0 : 255.0 / (double)(n - 1);
    for (int32_t i = 0; i < n; ++i) points.of[n][i] = RoundHalfAway((double)i * d);
  }
  return points;
}

constexpr ResetPoints kResetPoints = MakeResetPoints();

struct Identity {
  uint8_t lut[256];
};

constexpr Identity MakeIdentity() {
  Identity identity{};
  for (int v = 0; v < 256; ++v) identity.lut[v] = (uint8_t)v;
  return identity;
}

constexpr Identity kIdentity = MakeIdentity();

int64_t ClampByte(int64_t v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// The points that flip and build work on: numPoints held to 1..13.
int32_t PointsInUse(const ToneCurve* curve) {
  int32_t n = curve->numPoints;
  return n < 1 ? 1 : (n > TONE_MAX_POINTS ? TONE_MAX_POINTS : n);
}

// 2.55 x brightness, rounded half away from zero.
int64_t BrightnessOffset(int32_t brightness) {
  int64_t b = brightness;
  if (b > 0) return (b * 255 + 50) / 100;
  if (b < 0) return (50 - b * 255) / -100;
  return 0;
}

struct Stretch {
  bool on;
  int64_t lo;
  int64_t span;
};

// The x range of the 11 points mapped onto 0..255; off when it already spans 0..255, and
// off for a span of 0, where it would divide by zero.
Stretch StretchOf(const ToneCurve* curve) {
  Stretch stretch = {false, 0, 0};
  if (curve->autoRange != 1 || curve->numPoints != 11) return stretch;
  int64_t lo = curve->points[10].x;
  int64_t hi = lo;
  for (int i = 0; i < 10; ++i) {
    int64_t x = curve->points[i].x;
    if (x > hi) hi = x;
    if (x < lo) lo = x;
  }
  stretch.lo = lo;
  stretch.span = hi - lo;
  stretch.on = (lo > 0 || hi < 255) && stretch.span != 0;
  return stretch;
}

// n / 256, truncating toward zero, by shifts: a 64-bit division is a library call here.
int64_t DivideBy256(int64_t n) { return n >= 0 ? n >> 8 : -((-n) >> 8); }
int32_t DivideBy256(int32_t n) { return n >= 0 ? n >> 8 : -((-n) >> 8); }

int32_t ClampByte(int32_t v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// Writes lut[xa..xb] along the segment in 8-bit fixed point; entries outside the table
// are skipped.
void WalkSegment(ToneCurve* curve, int32_t xa, int32_t ya, int32_t xb, int32_t yb,
                 int64_t offset) {
  if (xa >= xb) return;
  const int64_t rise = (int64_t)yb - ya, run = (int64_t)xb - xa;
  // A rise equal to the run is a slope of exactly 1 (the diagonal and its shifts).
  int64_t slope = rise == run ? 256 : rise * 256 / run;
  int32_t first = xa < 0 ? 0 : xa;
  int32_t last = xb > 255 ? 255 : xb;
  if (first > last) return;
  const bool negative = curve->negative != 0;
  uint8_t* lut = curve->lut;
  // slope * (j - xa) + 128 at the first and the last entry; v = sum / 256 - offset + ya.
  const int64_t sumFirst = slope * ((int64_t)first - xa) + 128;
  const int64_t sumLast = slope * ((int64_t)last - xa) + 128;
  const int64_t base = (int64_t)ya - offset;
  if (slope == 256 && base == xa) {
    // v = j: the identity over the segment.
    if (!negative) {
      memcpy(lut + first, kIdentity.lut + first, (size_t)(last - first + 1));
    } else {
      for (int32_t j = first; j <= last; ++j) lut[j] = (uint8_t)(255 - j);
    }
    return;
  }
  const int64_t limit = (int64_t)1 << 30;
  if (sumFirst > -limit && sumFirst < limit && sumLast > -limit && sumLast < limit &&
      base > -limit && base < limit) {
    int32_t sum = (int32_t)sumFirst;
    const int32_t step = (int32_t)slope, add = (int32_t)base;
    for (int32_t j = first; j <= last; ++j, sum += step) {
      int32_t v = ClampByte(DivideBy256(sum) + add);
      lut[j] = (uint8_t)(negative ? 255 - v : v);
    }
    return;
  }
  int64_t sum = sumFirst;
  for (int32_t j = first; j <= last; ++j, sum += slope) {
    int64_t v = ClampByte(DivideBy256(sum) + base);
    lut[j] = (uint8_t)(negative ? 255 - v : v);
  }
}

// The points after stretch and contrast, joined into the table. With every point on the
// diagonal, from 0 to 255 in ascending order, and no brightness or negative, the walk
// writes the identity.
void WalkCurve(ToneCurve* curve, int64_t offset, double fx, double fy) {
  int32_t n = PointsInUse(curve);
  Stretch stretch = StretchOf(curve);
  int32_t xs[TONE_MAX_POINTS];
  int32_t ys[TONE_MAX_POINTS];
  bool diagonal = offset == 0 && curve->negative == 0;
  for (int32_t i = 0; i < n; ++i) {
    int32_t x = curve->points[i].x;
    // Every x lies within lo..lo+span here, so the stretched x is within 0..255.
    if (stretch.on) x = (int32_t)(((x - stretch.lo) * 255 + stretch.span / 2) / stretch.span);
    if (fx >= 0.0) x = RoundHalfAway(((double)x - 128.0) * fx) + 128;
    int32_t y = curve->points[i].y;
    if (fy >= 0.0) y = RoundHalfAway(((double)y - 128.0) * fy) + 128;
    xs[i] = x;
    ys[i] = y;
    diagonal = diagonal && x == y && (i == 0 || x >= xs[i - 1]);
  }
  if (diagonal && xs[0] == 0 && xs[n - 1] == 255) {
    memcpy(curve->lut, kIdentity.lut, sizeof curve->lut);
    return;
  }
  WalkSegment(curve, 0, ys[0], xs[0], ys[0], offset);
  for (int32_t i = 1; i < n; ++i) WalkSegment(curve, xs[i - 1], ys[i - 1], xs[i], ys[i], offset);
  WalkSegment(curve, xs[n - 1], ys[n - 1], 255, ys[n - 1], offset);
}

// round(m * 256 / d) for m = 0, 1, 2, ... by integer sums: floor((512 m + d) / (2 d)),
// exact because 256 m / d is never a half for d below 512.
struct BandEdge {
  int32_t quotient, remainder, divisor, stepQuotient, stepRemainder;
};

BandEdge FirstEdge(int32_t d) {
  const int32_t divisor = 2 * d;
  return {d / divisor, d % divisor, divisor, 512 / divisor, 512 % divisor};
}

// Without a branch: with many levels the carry comes at no pattern the processor can
// predict.
void NextEdge(BandEdge* e) {
  e->remainder += e->stepRemainder;
  const int32_t carry = e->remainder >= e->divisor ? 1 : 0;
  e->quotient += e->stepQuotient + carry;
  e->remainder -= e->divisor & -carry;
}

// Cuts the table into bands: band m of L covers the inputs round(m 256 / L) to
// round((m + 1) 256 / L) - 1 and takes the entry at min(255, round(m 256 / (L - 1))),
// read before the band is written; every index read lies at or after the band's first
// entry, so each band takes a value of the table as the walk left it, and the values
// are read from the table as it came while the bands go to a copy with room past its
// end, eight entries at a time (a band's last store may run into the next bands, which
// overwrite it). One level or none: every entry takes entry 128.
// With many levels, entry by entry instead: entry j lies in band (2 L j + L - 1) >> 9
// (the last m with round(m 256 / L) <= j) and takes the entry at round(m 256 / (L - 1)) =
// floor((512 m + L - 1) / (2 (L - 1))), the division done by a multiply with the
// reciprocal rounded up, exact for dividends below 2^32 / (2 (L - 1)) and these are below
// 2^17. No entry waits for the one before it, where the walk band by band does.
void PosterizeEntries(uint8_t* lut, int32_t levels) {
  uint8_t from[256];
  memcpy(from, lut, 256);
  const uint32_t l = (uint32_t)levels, divisor = 2 * (l - 1);
  const uint32_t reciprocal = (uint32_t)(((uint64_t{1} << 32) + divisor - 1) / divisor);
  for (uint32_t j = 0; j < 256; ++j) {
    const uint32_t band = (2 * l * j + l - 1) >> 9;
    const uint32_t index = (uint32_t)(((uint64_t)(512 * band + l - 1) * reciprocal) >> 32);
    lut[j] = from[index > 255 ? 255 : index];
  }
}

void Posterize(uint8_t* lut, int32_t levels) {
  if (levels <= 1) {
    memset(lut, lut[128], 256);
    return;
  }
  if (levels > 32) {
    PosterizeEntries(lut, levels);
    return;
  }
  uint8_t bands[256 + 8];
  BandEdge start = FirstEdge(levels);   // round(m 256 / L), from m = 0
  BandEdge index = FirstEdge(levels - 1);  // round(m 256 / (L - 1))
  for (int32_t m = 0; m < levels; ++m) {
    const int32_t first = start.quotient;
    NextEdge(&start);
    const int32_t end = m + 1 == levels ? 256 : start.quotient;
    const uint64_t value = 0x0101010101010101ull * lut[index.quotient > 255 ? 255 : index.quotient];
    NextEdge(&index);
    for (int32_t j = first; j < end; j += 8) memcpy(bands + j, &value, 8);
  }
  memcpy(lut, bands, 256);
}

void Threshold(uint8_t* lut, int32_t threshold) {
  int64_t limit = ((int64_t)threshold * 255 + 50) / 100;
  for (int j = 0; j < 256; ++j) lut[j] = lut[j] >= limit ? 255 : 0;
}

}  // namespace

ToneMap* ToneMapCreate(ToneMap* storage) {
  ToneMap* map = storage ? storage : (ToneMap*)BlockAlloc((int32_t)sizeof(ToneMap));
  if (!map) return nullptr;
  // A reset with flipped given writes every field and the whole table, so all eight
  // resets give the same record: reset one and copy it, doubling the copies each time.
  static_assert(TONE_CURVES == 8, "1 + 1 + 2 + 4 curves");
  ToneCurveReset(&map->curves[0], 11, 0);
  for (int done = 1; done < TONE_CURVES; done *= 2)
    memcpy(&map->curves[done], &map->curves[0], sizeof map->curves[0] * (size_t)done);
  map->channel = TONE_NONE;
  return map;
}

ToneCurve* ToneMapSelectChannel(ToneMap* map, uint16_t id, int32_t move) {
  ToneCurve moved;
  if (move) {
    ToneCurve* source = &map->curves[IsChannel(map->channel) ? map->channel - TONE_MASTER : 0];
    moved = *source;
    ToneCurveReset(source, 11, 0);
    map->channel = id;
  }
  if (!IsChannel(id)) return nullptr;
  ToneCurve* target = &map->curves[id - TONE_MASTER];
  if (move) *target = moved;
  // Ink curves keep their points flipped: every selection flips them again.
  target->flipped = id >= TONE_CYAN ? 1 : 0;
  if (target->flipped) ToneCurveFlip(target);
  return target;
}

void ToneCurveReset(ToneCurve* curve, int32_t n, int32_t f) {
  // Only 1 to 13 points fit the record.
  if (n < 1) n = 1;
  if (n > TONE_MAX_POINTS) n = TONE_MAX_POINTS;
  curve->numPoints = n;
  for (int32_t i = 0; i < TONE_MAX_POINTS; ++i) {
    int32_t v = i < n ? kResetPoints.of[n][i] : 0;
    curve->points[i].x = v;
    curve->points[i].y = v;
  }
  if (f >= 0) curve->flipped = f;
  curve->autoRange = 0;
  curve->contrast = 0;
  curve->brightness = 0;
  curve->threshold = 0;
  curve->negative = 0;
  curve->levels = 256;
  ToneCurveBuild(curve);
  curve->edited = 0;
}

void ToneCurveBuild(ToneCurve* curve) {
  curve->edited = 1;
  if (curve->flipped) ToneCurveFlip(curve);
  int64_t offset = BrightnessOffset(curve->brightness);
  // A negative factor is off; the integer goes to double before the sum. Only the
  // contrast step computes in double precision.
  double fx = -1.0;
  double fy = -1.0;
  if (curve->contrast != 0) {
    uint16_t precision = BeginDoublePrecision();
    if (curve->contrast < 0) fy = ((double)curve->contrast + 100.0) * 0.01;
    if (curve->contrast > 0) fx = (100.0 - (double)curve->contrast) * 0.01;
    WalkCurve(curve, offset, fx, fy);
    EndDoublePrecision(precision);
  } else {
    WalkCurve(curve, offset, fx, fy);
  }
  if (curve->levels < 256) Posterize(curve->lut, curve->levels);
  if (curve->threshold != 0) Threshold(curve->lut, curve->threshold);
  if (curve->flipped) ToneCurveFlip(curve);
}

void ToneCurveFlip(ToneCurve* curve) {
  // Wrapping arithmetic, so that two flips restore any stored value.
  int32_t n = PointsInUse(curve);
  for (int32_t i = 0; i < n; ++i) {
    curve->points[i].x = (int32_t)(255u - (uint32_t)curve->points[i].x);
    curve->points[i].y = (int32_t)(255u - (uint32_t)curve->points[i].y);
  }
  for (int32_t k = 0; k < n / 2; ++k) {
    TonePoint kept = curve->points[k];
    curve->points[k] = curve->points[n - 1 - k];
    curve->points[n - 1 - k] = kept;
  }
  curve->brightness = (int32_t)(0u - (uint32_t)curve->brightness);
}
