#!/usr/bin/env bash
# Regenerates the placeholder music, jingles and sound effects that the game foundation plays:
# short synthesized tones encoded small (mono Ogg Vorbis), so they can live in the repository.
# Music tracks are a few seconds long and loop seamlessly (their sources loop).
# Needs Debian's ffmpeg (apt-get install ffmpeg).
# Usage: tools/make_sounds.sh [assets-dir]   (default: the repository's assets/)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
assets="${1:-$here/../assets}"
sounds="$assets/sounds"
mkdir -p "$sounds/music"

ff() { ffmpeg -hide_banner -loglevel error -y "$@"; }
vorbis=(-c:a libvorbis -q:a 1 -ac 1 -ar 22050)

# A looping tune of 4 s: eight plucked notes a bar at 4 notes per second on base frequency $2,
# the note pattern $3 given as semitone offsets per step (eight of them).
tune() {
  local out="$1" base="$2" steps
  read -r -a steps <<<"$3"
  local n="0"
  for i in "${!steps[@]}"; do n="$n+(${steps[$i]})*eq(mod(floor(t*4)\,8)\,$i)"; done
  local m="mod(t\,0.25)"
  local env="(1-exp(-90*$m))*exp(-5*$m)"
  local f="$base*pow(2\,($n)/12)"
  # Melody plus a soft fifth below; the envelope is 0 at every note start, so the loop is clean.
  ff -f lavfi -i "aevalsrc=0.35*$env*(sin(2*PI*$f*t)+0.4*sin(PI*$f*t*1.5)):s=22050:d=4" \
    "${vorbis[@]}" "$sounds/music/$out.ogg"
}

tune menu      261.63 "0 4 7 12 7 4 0 -5"
tune chapter_1 293.66 "0 2 4 7 4 2 0 7"
tune chapter_2 246.94 "0 3 7 10 7 3 0 -2"
tune chapter_3 329.63 "0 5 9 12 9 5 4 2"
tune chapter_4 220.00 "0 3 5 7 10 7 5 3"
tune chapter_5 196.00 "0 7 12 15 12 7 3 5"
tune boss      146.83 "0 1 0 6 0 1 7 6"

# Jingles: 2 s, a rising run (victory) and a falling one (death), then a held note.
jingle() {
  local out="$1" expr="$2"
  ff -f lavfi -i "aevalsrc=0.4*sin(2*PI*($expr)*t)*min(1\,t*40)*min(1\,(2-t)*2):s=22050:d=2" \
    "${vorbis[@]}" "$sounds/music/$out.ogg"
}
jingle victory "523.25*pow(2\,min(floor(t*8)\,7)*2/12)"
jingle death "392*pow(2\,-min(floor(t*6)\,5)/12)"

# Effects. A chirp from $2 to $3 Hz over $4 seconds.
chirp() {
  local out="$1" from="$2" to="$3" length="$4"
  ff -f lavfi -i "aevalsrc=0.5*sin(2*PI*($from*t+($to-$from)*t*t/(2*$length)))*min(1\,t*200)*(1-t/$length):s=22050:d=$length" \
    "${vorbis[@]}" "$sounds/$out.ogg"
}
chirp Jump_1 300 900 0.18
chirp Jump_2 340 1000 0.2
chirp Menu_up 500 900 0.15
chirp Menu_down 900 500 0.15
chirp Click 1400 1200 0.05

# Hits: filtered noise bursts, each a little darker.
cut=3000
for i in 1 2 3 4; do
  ff -f lavfi -i "anoisesrc=color=white:amplitude=0.6:d=0.25:r=22050" \
    -af "lowpass=f=$cut,afade=t=out:st=0.02:d=0.23" "${vorbis[@]}" "$sounds/Damage_$i.ogg"
  cut=$((cut * 2 / 3))
done

# Enemies and bosses (tools/npc_sounds.py names which sound plays which clip).
# Steps: short low thuds.
for i in 1 2; do
  ff -f lavfi -i "anoisesrc=color=brown:amplitude=0.8:d=0.12:r=22050:seed=$i" \
    -af "lowpass=f=$((300 + i * 120)),afade=t=out:st=0.01:d=0.11" "${vorbis[@]}" "$sounds/npc_step_$i.ogg"
done
# Hurts: a falling grunt, each lower.
for i in 1 2 3 4; do
  top=$((560 - i * 50))
  ff -f lavfi -i "aevalsrc=0.45*sin(2*PI*($top*t-$((top / 2))*t*t/0.36))*min(1\,t*150)*(1-t/0.18):s=22050:d=0.18" \
    "${vorbis[@]}" "$sounds/npc_hurt_$i.ogg"
done
chirp npc_death 420 70 0.6
chirp npc_teleport 300 1500 0.35
# An attack: a whoosh of filtered noise.
ff -f lavfi -i "anoisesrc=color=pink:amplitude=0.7:d=0.22:r=22050" \
  -af "highpass=f=700,lowpass=f=3500,afade=t=in:d=0.06,afade=t=out:st=0.08:d=0.14" \
  "${vorbis[@]}" "$sounds/npc_attack.ogg"
# An alarm: two quick rising tones.
ff -f lavfi -i "aevalsrc=0.35*sin(2*PI*(600+300*gte(t\,0.12))*t)*min(1\,t*200)*(1-t/0.3):s=22050:d=0.3" \
  "${vorbis[@]}" "$sounds/npc_alarm.ogg"
# A blast: dark noise that dies away.
ff -f lavfi -i "anoisesrc=color=brown:amplitude=0.9:d=0.5:r=22050" \
  -af "lowpass=f=320,afade=t=out:st=0.02:d=0.48" "${vorbis[@]}" "$sounds/npc_boom.ogg"
# A beam: a wavering high hum.
ff -f lavfi -i "aevalsrc=0.3*sin(2*PI*880*t+3*sin(2*PI*30*t))*min(1\,t*40)*min(1\,(0.6-t)*20):s=22050:d=0.6" \
  "${vorbis[@]}" "$sounds/npc_laser.ogg"
# Loops of whole periods, so they join cleanly: wings, a boss's open moment, a boss at rest.
ff -f lavfi -i "aevalsrc=0.18*(sin(2*PI*180*t)+0.5*sin(2*PI*360*t)+0.3*sin(2*PI*540*t))*(0.8+0.2*sin(2*PI*8*t)):s=22050:d=1" \
  "${vorbis[@]}" "$sounds/npc_fly.ogg"
ff -f lavfi -i "aevalsrc=0.2*sin(2*PI*440*t)*(0.5+0.5*cos(2*PI*2*t)):s=22050:d=1" \
  "${vorbis[@]}" "$sounds/boss_ready.ogg"
ff -f lavfi -i "aevalsrc=0.12*(sin(2*PI*110*t)+0.6*sin(2*PI*165*t))*(0.7+0.3*sin(2*PI*0.5*t)):s=22050:d=2" \
  "${vorbis[@]}" "$sounds/boss_idle.ogg"

ls -l "$sounds" "$sounds/music"
