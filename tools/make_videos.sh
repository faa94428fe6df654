#!/usr/bin/env bash
# Regenerates the start-sequence clips (studio logo, game logo, trailer) and their sounds:
# plain title cards encoded small, so they can live in the repository.
# Needs Debian's ffmpeg (apt-get install ffmpeg) and fonts-dejavu-core.
# Usage: tools/make_videos.sh [assets-dir]   (default: the repository's assets/)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
assets="${1:-$here/../assets}"
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
videos="$assets/videos"
sounds="$assets/sounds"
fixtures="$here/../tests/engine/video/data"
mkdir -p "$videos" "$sounds" "$fixtures"

ff() { ffmpeg -hide_banner -loglevel error -y "$@"; }
# One reference frame and no B-frames: the player's decoder keeps a picture (3 MB at this
# size) for each frame the stream may refer back to or reorder, and title cards need neither.
h264=(-c:v libx264 -preset veryslow -refs 1 -bf 0 -pix_fmt yuv420p -movflags +faststart -an)
vorbis=(-c:a libvorbis -q:a 2 -ac 1 -ar 44100 -vn)

# A centred line of text that fades in and out over the clip's length ($3 seconds).
card() {
  local text="$1" size="$2" length="$3"
  printf "drawtext=fontfile=%s:text='%s':fontsize=%s:fontcolor=white:x=(w-text_w)/2:y=(h-text_h)/2:alpha='min(1,t/0.6)*min(1,(%s-t)/0.6)'" \
    "$font" "$text" "$size" "$length"
}

# Studio logo: 3 s.
ff -f lavfi -i "color=c=0x101018:s=1920x1080:r=30:d=3" -vf "$(card 'REALMS STUDIO' 120 3)" \
  "${h264[@]}" -crf 30 "$videos/studio.mp4"
ff -f lavfi -i "sine=f=523.25:d=3" -f lavfi -i "sine=f=783.99:d=3" \
  -filter_complex "[0][1]amix=inputs=2,afade=t=in:d=0.05,afade=t=out:st=1.5:d=1.5,volume=0.6" \
  "${vorbis[@]}" "$sounds/studio.ogg"

# Game logo: 4 s on a slowly moving gradient.
ff -f lavfi -i "gradients=s=1920x1080:r=30:d=4:c0=0x0c1430:c1=0x301020:speed=0.01" \
  -vf "$(card 'REALMS' 220 4)" "${h264[@]}" -crf 32 "$videos/game.mp4"
ff -f lavfi -i "sine=f=261.63:d=4" -f lavfi -i "sine=f=392:d=4" -f lavfi -i "sine=f=523.25:d=4" \
  -filter_complex "[0][1][2]amix=inputs=3,afade=t=in:d=0.3,afade=t=out:st=2.5:d=1.5,volume=0.7" \
  "${vorbis[@]}" "$sounds/game.ogg"

# Trailer: 12 s, three cards over a moving gradient.
trailer_text() {
  local text="$1" from="$2" to="$3"
  printf "drawtext=fontfile=%s:text='%s':fontsize=110:fontcolor=white:x=(w-text_w)/2:y=(h-text_h)/2:enable='between(t,%s,%s)'" \
    "$font" "$text" "$from" "$to"
}
ff -f lavfi -i "gradients=s=1920x1080:r=30:d=12:c0=0x1a2a4a:c1=0x4a1a2a:speed=0.02" \
  -vf "$(trailer_text 'Five chapters' 0 4),$(trailer_text 'Ten levels each' 4 8),$(trailer_text 'One hero' 8 12)" \
  "${h264[@]}" -crf 34 "$videos/trailer.mp4"
ff -f lavfi -i "anoisesrc=color=pink:amplitude=0.3:d=12" -f lavfi -i "sine=f=110:d=12" \
  -filter_complex "[0]lowpass=f=600[n];[n][1]amix=inputs=2,afade=t=in:d=1,afade=t=out:st=10:d=2" \
  "${vorbis[@]}" "$sounds/trailer.ogg"

# Test fixture: 10 frames at 10 frames per second, small, each frame a different grey.
ff -f lavfi -i "color=c=black:s=64x36:r=10:d=1" -vf "geq=lum='N*25':cb=128:cr=128" \
  -c:v libx264 -preset veryslow -pix_fmt yuv420p -g 10 -movflags +faststart -an "$fixtures/ten_frames.mp4"

ls -l "$videos" "$sounds" "$fixtures"
