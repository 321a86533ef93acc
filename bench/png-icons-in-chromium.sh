#!/usr/bin/env bash
# Whether Chromium reads the PNG images pixmint-cli stores from 64 x 64 up:
# for each size an icon of that one image (drawn from the bench's shaded
# SVG), decoded by headless Chromium into a canvas beside the PNG `extract`
# writes of it. Prints one line per size with the largest difference of any
# channel (0: the same pixels). A measurement, not a test: Chromium is too
# large a package for the test suite.
# Usage: bench/png-icons-in-chromium.sh [build folder]
set -euo pipefail
build=$(realpath "${1:-build}")
cli="$build/bin/pixmint-cli"
[ -x "$cli" ] || { echo "No pixmint-cli in $build/bin; build it first." >&2; exit 2; }
"$(dirname "$0")"/install-tools.sh chromium
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$build/bin/svg_render_timing" --write .
items=""
for size in 48 60 64 72 80 96 256; do
  "$cli" create "icon-$size.ico" --size "$size" medium.svg
  "$cli" extract "icon-$size.ico" . >/dev/null
  items+="[$size,'data:image/x-icon;base64,$(base64 -w0 "icon-$size.ico")','data:image/png;base64,$(base64 -w0 "icon-$size-0-${size}x$size.png")'],"
done
# Data addresses keep the canvas readable; a file's image would taint it.
cat > page.html <<PAGE
<!doctype html><pre id="out">not run</pre><script>
const items = [$items];
const load = (src) => new Promise((done, fail) => { const image = new Image(); image.onload = () => done(image); image.onerror = fail; image.src = src; });
const pixels = (image) => {
  const canvas = document.createElement('canvas');
  canvas.width = image.naturalWidth; canvas.height = image.naturalHeight;
  const context = canvas.getContext('2d');
  context.drawImage(image, 0, 0);
  return context.getImageData(0, 0, canvas.width, canvas.height).data;
};
(async () => {
  const lines = [];
  for (const [size, icon, png] of items) {
    try {
      const read = pixels(await load(icon)), written = pixels(await load(png));
      let largest = read.length === written.length ? 0 : 'another size';
      for (let i = 0; largest !== 'another size' && i < read.length; ++i) largest = Math.max(largest, Math.abs(read[i] - written[i]));
      lines.push(size + ': largest difference ' + largest);
    } catch (error) { lines.push(size + ': not read'); }
  }
  document.getElementById('out').textContent = lines.join('\n');
})();
</script>
PAGE
chromium --version 2>/dev/null
chromium --headless --no-sandbox --disable-gpu --virtual-time-budget=10000 --dump-dom "file://$work/page.html" 2>/dev/null |
  sed -n '/<pre id="out">/,/<\/pre>/p' | sed 's/.*<pre id="out">//; s/<\/pre>.*//'
