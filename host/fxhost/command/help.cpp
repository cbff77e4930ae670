// host/fxhost/command/help.cpp
// The text of fxhost --help.
#include "host/fxhost/command/help.h"

// Returns the whole usage text as one raw string literal, with nothing computed at run time.
// Nothing ties the wording to the parser, so a change in ParseOptions, ParmsTextFor or
// WebpLossless has to be carried over by hand: the option names, the ranges 1 to 256 and 1 to 100,
// the default "1 8 8 8 8", the precedence of colour options over --levels and the WebP limit of 8
// levels are all stated again here. ParseOptions only sets a flag for --help and returns before it
// checks the file names, so the text can be asked for without naming an input or output.
std::wstring HelpText() {
  // In a raw literal quotes and backslashes stand for themselves, so "TEXT" and photos\*.jpg need
  // no escapes. The text ends at the first closing parenthesis directly followed by a quote, so
  // that pair must not occur in the wording. Line breaks and indentation come out as typed: the
  // first line starts right after the opening parenthesis to avoid a blank line. Two of the
  // examples, traced: --red 6 --green 3 --blue 2 on an RGB image makes ParmsTextFor build "1 6 3 2
  // 8", while --parms "0 4 4 4 2" is handed on as typed.
  return LR"(fxhost - runs an image effect (.dfx) over an image file, as a host application does.

Usage: fxhost [options] INPUT OUTPUT
       fxhost --preview [options] INPUT OUTPUT
       fxhost [options] --out-dir DIR INPUT...

INPUT is read and never changed; OUTPUT is written under a temporary name beside it
and renamed when complete, so a failed or stopped run leaves no output file.

Images: PNG, JPEG, TIFF, WebP and GIF (through libpng, libjpeg-turbo, libtiff,
libwebp and giflib), BMP, PNM (P1-P6: PBM, PGM, PPM; and PAM, 8 and 16 bits) and ICO.
Grey images (grey+alpha too) go to the effect as grey (data type 0), colour images
as RGB (data type 3), CMYK TIFF and CMYK JPEG as CMYK (data type 4). 16-bit and
other deep samples are rounded to 8 bits. Alpha is kept: the effect sees only the
colour channels and the output carries the input's alpha untouched. Every page of a
multi-page TIFF and every frame of an animated GIF or WebP is posterized and written.
The output type follows OUTPUT's extension (.png, .bmp, .jpg/.jpeg, .tif/.tiff, .pgm,
.ppm, .pam, .pnm, .webp, .gif) and keeps the input's kind; a type that cannot hold it
is refused: CMYK only as .tif, alpha only as .png, .tif, .pam, .webp or .gif (GIF:
only fully transparent or opaque pixels), several pages only as .tif, an animation
only as .gif, .webp or .tif (a page a frame), .pgm grey only, .ppm RGB only (.pnm is
either). An animation keeps its frames' places, times, disposal and loop count. WebP
holds colour only: grey goes as three equal channels. JPEG output is lossy. WebP
output is lossless when every colour keeps 256 levels or has at most 8 (where
lossless files are the smaller), else lossy at --quality. A PNG result of at most
256 colours is written as a palette image; a GIF frame is exact when it has at most
256 colours (255 with transparency), else reduced to 256. Damaged input is an error,
never a partly blank image.

The input's ICC profile, resolution, orientation tag, Exif block, XMP packet, IPTC
records, PNG colour chunks (gAMA, cHRM, sRGB) and texts, JPEG and GIF comments and
TIFF description go to the output where its type can hold them (WebP: the profile,
Exif and XMP; GIF: comments and XMP); the pixels stay in stored order.

Parameter text (the effect's settings): "lock row1 row2 row3 row4"
  lock     1: the effect's panel moves all sliders together; 0: each on its own.
           The effect's result does not depend on it.
  rows     level counts per colour, 1 to 256 (256 leaves a colour unchanged):
             grey image   row 1 grey (rows 2 to 4 unused)
             RGB image    row 1 red, row 2 green, row 3 blue (row 4 unused)
             CMYK image   row 1 cyan, row 2 magenta, row 3 yellow, row 4 black
  Default: "1 8 8 8 8".

Options:
  --parms "TEXT"     the parameter text, passed to the effect unchanged
                     (e.g. --parms "1 4 4 4 4"); not combined with the options below
  --levels N         level count N (1..256) for every colour
  --grey N, --gray N level count of grey images
  --red N, --green N, --blue N
                     level counts of RGB images
  --cyan N, --magenta N, --yellow N, --black N
                     level counts of CMYK images
                     (colour options override --levels; rows not given stay 8;
                     a colour the input does not have is an error)
  --unlock           lock flag 0 in the parameter text
  --effect PATH      the effect module to load (default: POSTER.dfx beside fxhost.exe)
  --quality N        JPEG output quality 1..100 (default: the input's when it is a
                     JPEG, else 90); a JPEG input's chroma sampling is kept; for
                     WebP, lossy output at N (default 90) unless at 256 levels
  --lossless         WebP output lossless at any levels
  --strip            leave all metadata out of OUTPUT
  --overwrite        replace OUTPUT if it exists (never allowed when it is INPUT)
  --stats            after the run, print how many distinct levels each colour
                     channel of the result holds
  --preview          open a window with the effect's panel and a live preview of
                     the result beside it, starting from the settings above; Apply
                     writes OUTPUT as the command line would, Cancel (or closing
                     the window) writes nothing
  --out-dir DIR      many files in one run: every file named is an INPUT, and each
                     is written to DIR under its own name; one line a file and a
                     summary on stderr; a file that fails does not stop the others
  --type TYPE        with --out-dir: write png, jpg, tif, bmp, pgm, ppm, pam, pnm,
                     webp or gif files (default: each input's own type)
  --jobs N           with --out-dir: N files at once, each on its own thread
  --quiet, -q        no progress bar (with --out-dir: only failures and their summary)
  --help, -h         this text

Options take their value as the next argument or after "=" (--levels=4).
A progress bar on stderr follows the effect's progress. Ctrl+C stops the run at its
next step (a batch after the current files); a second Ctrl+C ends it at once. An
output appears complete or not at all: a full disk, a stop, a crash of the effect or a
killed process leave no partial file and the old output untouched.

Exit status: 0 done; 1 failed (missing, unreadable or damaged input, unsupported
image, bad effect, effect failure, output problem); 2 wrong command line; 3 preview
cancelled; 130 stopped by Ctrl+C. A crash of the effect is a failure (1); with
--out-dir, 1 says that at least one file failed.

Examples:
  fxhost photo.png poster.png
  fxhost --levels 4 photo.jpg poster.png
  fxhost --red 6 --green 3 --blue 2 --stats photo.png poster.png
  fxhost --parms "0 4 4 4 2" scan-cmyk.tif poster-cmyk.tif
  fxhost --preview --levels 6 photo.png poster.png
  fxhost --levels 4 --out-dir posters --type png --jobs 4 photos\*.jpg
)";
}
