#!/usr/bin/python3
# Makes the regression inputs of tests/fuzz/regression: one small file per
# fault class found by fuzzing, built from a tone made by Debian's encoders
# (or from bytes alone) and damaged the way the fault needs.
#   tests/fuzz/make_regression.py OUTDIR
import os, struct, subprocess, sys, tempfile, zlib

out = sys.argv[1]
os.makedirs(out, exist_ok=True)
tmp = tempfile.mkdtemp()

def run(*args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

def save(name, data):
    with open(os.path.join(out, name), 'wb') as f:
        f.write(data)

def syncsafe(n):
    return bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])

def frame23(fid, body, fmt=0):
    return fid + struct.pack('>I', len(body)) + bytes([0, fmt]) + body

def tag23(frames, padding=0):
    return b'ID3\x03\x00\x00' + syncsafe(len(frames) + padding) + frames + b'\0' * padding

# A few MPEG-1 layer III frames (32 kbit/s, 44.1 kHz): header and silence.
mpeg = (b'\xFF\xFB\x50\x00' + b'\0' * 100) * 4

# 1. Monkey's Audio header whose frame counts are at their maximum.
ape = b'MAC ' + struct.pack('<HH', 3990, 0)
ape += struct.pack('<IIIIIII', 52, 24, 0, 0, 1000, 0, 0) + b'\x01' * 16
ape += struct.pack('<HHIII', 2000, 0, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF) + struct.pack('<HHI', 16, 2, 44100)
save('ape_max_frame_counts.ape', ape + b'\0' * 64)

# 4. Two ID3v2 tags in a row.
save('mp3_two_id3v2_tags.mp3', tag23(frame23(b'TIT2', b'\0First')) +
     tag23(frame23(b'TIT2', b'\0Second') + frame23(b'TPE1', b'\0Old'), 16) + mpeg)

# 6. ID3v2.3 frames compressed with zlib.
title = b'\0Squeezed title'
save('mp3_id3v23_zlib_frames.mp3',
     tag23(frame23(b'TIT2', struct.pack('>I', len(title)) + zlib.compress(title), 0x80) +
           frame23(b'TPE1', struct.pack('>I', len(title)) + b'\x07' + zlib.compress(title), 0xA0), 8) + mpeg)

# 7. An ID3v2.4 header that announces a footer the file does not have: the
#    ten bytes behind the tag are audio, not a footer.
frames24 = b'TIT2' + syncsafe(6) + b'\0\0' + b'\3Title'
save('mp3_id3v24_footer_flag_without_footer.mp3',
     b'ID3\x04\x00\x10' + syncsafe(len(frames24)) + frames24 + mpeg)

wav = os.path.join(tmp, 'tone.wav')
run('sox', '-n', '-r', '8000', '-c', '1', '-b', '16', wav, 'synth', '0.05', 'sine', '440')

# 2. ASF headers whose objects do not add up.
wma = os.path.join(tmp, 'tone.wma')
run('ffmpeg', '-v', 'error', '-y', '-i', wav, '-c:a', 'wmav2', '-b:a', '32k', '-metadata', 'title=T', wma)
asf = open(wma, 'rb').read()
size, count = struct.unpack_from('<QI', asf, 16)
save('asf_header_size_plus_one.wma', asf[:16] + struct.pack('<Q', size + 1) + asf[24:])
save('asf_header_count_short.wma', asf[:24] + struct.pack('<I', count - 1) + asf[28:])
first = 30
first_size = struct.unpack_from('<Q', asf, first + 16)[0]
dup = asf[first:first + first_size]
save('asf_duplicated_object.wma', asf[:16] + struct.pack('<Q', size + first_size) + asf[24:first] + dup + asf[first:])

# 3. Opus comment page shorter than its lacing values say.
opus_path = os.path.join(tmp, 'tone.opus')
run('opusenc', '--quiet', wav, opus_path)
opus = open(opus_path, 'rb').read()
def page_size(b, pos):
    n = b[pos + 26]
    return 27 + n + sum(b[pos + 27:pos + 27 + n])
p1 = page_size(opus, 0)
end = p1 + page_size(opus, p1)
save('opus_comment_page_cut_short.opus', opus[:end - 30] + opus[end - 20:])

# 5. MP4 with a zero-size atom inside moov.
m4a = os.path.join(tmp, 'tone.m4a')
run('ffmpeg', '-v', 'error', '-y', '-i', wav, '-c:a', 'aac', '-b:a', '16k', '-metadata', 'title=T',
    '-movflags', '+faststart', m4a)
mp4 = bytearray(open(m4a, 'rb').read())
pos = 0
while pos + 8 <= len(mp4):
    s, t = struct.unpack_from('>I4s', mp4, pos)
    if t == b'moov':
        break
    pos += s
moov, moov_size = pos, struct.unpack_from('>I', mp4, pos)[0]
child = moov + 8
while child < moov + moov_size:
    s, t = struct.unpack_from('>I4s', mp4, child)
    if t == b'trak':
        child += s
        break
    child += s
mp4[child:child] = b'\0\0\0\0free'
struct.pack_into('>I', mp4, moov, moov_size + 8)
save('mp4_zero_size_atom_in_moov.m4a', bytes(mp4))

# 8. Chunk-offset tables outside "moov" (a "co64" in front of it, an "stco"
#    behind the media data) that point into the media data like the track's
#    own table: no player reads them, so a write that moves the media data
#    leaves them as they are.
def boxes(b, start, end):
    pos = start
    while pos + 8 <= end:
        s, t = struct.unpack_from('>I4s', b, pos)
        yield pos, s, t
        pos += s

def find_box(b, path):
    start, end = 0, len(b)
    for name in path:
        pos, s = next((p, s) for p, s, t in boxes(b, start, end) if t == name)
        start, end = pos + 8, pos + s
    return start - 8

mp4 = bytearray(open(m4a, 'rb').read())
stco = find_box(mp4, [b'moov', b'trak', b'mdia', b'minf', b'stbl', b'stco'])
entries = struct.unpack_from('>I', mp4, stco + 12)[0]
chunk = struct.unpack_from('>I', mp4, stco + 16)[0] + 24
stray64 = struct.pack('>I4sII', 24, b'co64', 0, 1) + struct.pack('>Q', chunk)
stray32 = struct.pack('>I4sII', 20, b'stco', 0, 1) + struct.pack('>I', chunk)
for i in range(entries):
    at = stco + 16 + 4 * i
    struct.pack_into('>I', mp4, at, struct.unpack_from('>I', mp4, at)[0] + 24)
ftyp = struct.unpack_from('>I', mp4, 0)[0]
save('mp4_stray_chunk_offset_tables.m4a', bytes(mp4[:ftyp]) + stray64 + bytes(mp4[ftyp:]) + stray32)

# 9. An ASF Data object cut short behind its identifier (fewer than the 24
#    bytes of an object header), with a copy of that identifier inside an
#    unknown header object: the sound begins where the header ends, not at
#    the first copy of the identifier.
data_guid = asf[size:size + 16]
unknown = bytes(range(1, 17)) + struct.pack('<Q', 40) + data_guid
cut = asf[:16] + struct.pack('<QI', size + 40, count + 1) + asf[28:30] + unknown + asf[30:size + 20]
save('asf_data_object_cut_short.wma', cut)
