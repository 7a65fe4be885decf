#!/usr/bin/env bash
# Makes the show-scene screenshots of docs/screenshots/ with the headless game:
#   bash tools/screenshots.sh [build/slammed]
# The effect variants are the shipped show scene with other grading values (written to a temp
# folder that --scenes searches first); the skin is served from a loopback web server.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
game=${1:-$root/build/slammed}
out=$root/docs/screenshots
tmp=$(mktemp -d)
trap 'kill $server 2>/dev/null || true; rm -rf "$tmp"' EXIT
mkdir -p "$out"

shot() {  # shot NAME [game options...] < script
    local name=$1
    shift
    rm -rf "$tmp/data"
    "$game" --headless --data-dir "$tmp/data" --scene Exibicao "$@" --script - 
    echo "$out/$name.png"
}

# Past the loading overlay's video, with the drone's flash gone (it passes at ten seconds).
settle='seconds 11.5'

shot show-open <<EOF
$settle
click PORTAESQUERDO
click PORTADIREITO
click PORTAATRASESQUERDO
click PORTAATRASDIREITO1
click PortaUno
click CAPO1
seconds 3
screenshot $out/show-open.png
EOF

# The lights on and the left indicator lit; then from behind, the brake held.
shot show-lights <<EOF
$settle
click Farois
frames 2
press q
frames 30
screenshot $out/show-lights.png
EOF

shot show-brake <<EOF
$settle
hold left 215
frames 215
click Farois
frames 2
hold s 2
frames 1
screenshot $out/show-brake.png
EOF

shot show-ad <<EOF
seconds 3.5
screenshot $out/show-ad.png
EOF

# The same frame graded three ways: no effect, the component's own defaults, and a strong
# vignette with saturation.
python3 - "$root/assets/scenes/Exibicao.json" "$tmp" <<'PY'
import json, os, sys
src, tmp = sys.argv[1], sys.argv[2]
text = open(src).read()
scene = json.loads(text[text.index("{"):])
def variant(name, grade):
    os.makedirs(os.path.join(tmp, name), exist_ok=True)
    s = json.loads(json.dumps(scene))
    cam = s["objects"][0]
    cam["components"] = [c for c in cam["components"] if c["type"] != "Efeito"]
    if grade is not None:
        cam["components"].append({"type": "Efeito", "fields": grade})
    open(os.path.join(tmp, name, "Exibicao.json"), "w").write(json.dumps(s))
variant("grade-off", None)
variant("grade-defaults", {})
variant("grade-strong", {"Saturation": 0.45, "vignetteIntensity": 0.6})
PY
for v in grade-off grade-defaults grade-strong; do
    shot "show-$v" --scenes "$tmp/$v" <<EOF
$settle
screenshot $out/show-$v.png
EOF
done

for q in Low Medium High; do
    shot "show-quality-$q" --quality "$q" <<EOF
$settle
screenshot $out/show-quality-$q.png
EOF
done

# A livery picture, served on loopback, on the white pickup (car 5).
python3 - "$tmp/www/livery.png" <<'PY'
import struct, sys, zlib, os
w, h = 512, 256
rows = []
for y in range(h):
    row = bytearray([0])
    for x in range(w):
        stripe = (x + 2 * y) // 48 % 3
        r, g, b = [(230, 40, 50), (250, 250, 250), (20, 60, 170)][stripe]
        if abs(y - h // 2) < 10:
            r, g, b = 255, 190, 20
        row += bytes((r, g, b))
    rows.append(bytes(row))
def chunk(t, d):
    return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) \
    + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
os.makedirs(os.path.dirname(sys.argv[1]), exist_ok=True)
open(sys.argv[1], "wb").write(png)
PY
port=$((20000 + RANDOM % 20000))
(cd "$tmp/www" && exec python3 -m http.server "$port" --bind 127.0.0.1 >/dev/null 2>&1) &
server=$!
sleep 1
shot show-skin <<EOF
set state DataGame SelectionIndexCar 4
$settle
type Endereco http://127.0.0.1:$port/livery.png
click Aplicar
frames 1
sleep 2
frames 2
screenshot $out/show-skin.png
EOF
