#!/usr/bin/python3
"""Writes the standard preset catalogue, its order file, the device database and the default preset
mapping under resources/. Run from anywhere: /usr/bin/python3 tools/presets/make_catalogue.py
The generated files are committed; edit this script, run it, and commit both."""

import json
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

# Keys of a preset description; they must match the constants of IPreset, IFormatFile and IFormatCodec.
ID, NAME, FORMAT, TAGS, EXTENSION = "$$ID$$", "$$NAME$$", "$$FORMAT$$", "$$TAGS$$", "$$EXTENSION$$"
CONTAINER, STREAMS, TYPE_ID = "$$CONTAINER$$", "$$STREAMS$$", "$$TYPE_ID$$"
VIDEO_CODEC, AUDIO_CODEC = "$$VIDEO_CODEC$$", "$$AUDIO_CODEC$$"
RESIZE_FILTER, RESIZE = "$$VIDEO_RESIZE$$", "$$RESIZE$$"
FEATURED = "featured"

SIZES = {
    "same": None,
    "2160p": (3840, 2160),
    "1080p": (1920, 1080),
    "720p": (1280, 720),
    "480p": (854, 480),
    "360p": (640, 360),
}
SIZE_NAMES = {"same": "Same as source", "2160p": "4K 2160p", "1080p": "Full HD 1080p", "720p": "HD 720p",
              "480p": "SD 480p", "360p": "360p"}

presets = []
groups = {"devices": [], "formats": [], "images": [], "custom": [{"tag": "format_custom", "name": "My presets"}]}


def group(kind, tag, name):
    groups[kind].append({"tag": tag, "name": name})
    return tag


def video(codec, encoder, bitrate, size, pixel_format="yuv420p", fps=None, mode="smartFit", options=None):
    codec_node = {"codecId": codec, "encoder": encoder, "pixelFormat": pixel_format}
    if bitrate:
        codec_node["bitrate"] = bitrate
        codec_node["bitrateMode"] = "vbr"
    else:
        # No bitrate of its own: the output follows the source's.
        codec_node["bitrateMode"] = "cbrAuto"
    if fps:
        codec_node["fps"] = fps
    if options:
        codec_node["encoderOptions"] = options
    if size is None:
        resize = {"frameSize": "original"}
    else:
        resize = {"frameSize": "custom", "width": size[0], "height": size[1], "mode": mode}
    return {TYPE_ID: "video", VIDEO_CODEC: codec_node, RESIZE_FILTER: {RESIZE: resize}}


def audio(codec, encoder, bitrate=None, sample_rate=None, layout=None, sample_format=None):
    codec_node = {"codecId": codec, "encoder": encoder}
    if bitrate:
        codec_node["bitrate"] = bitrate
        codec_node["bitrateMode"] = "cbr"
    if sample_rate:
        codec_node["sampleRate"] = sample_rate
    if layout:
        codec_node["channelLayout"] = layout
    if sample_format:
        codec_node["sampleFormat"] = sample_format
    return {TYPE_ID: "audio", AUDIO_CODEC: codec_node}


def preset(pid, name, container, streams, tags, format_name=None, extension=None):
    assert all(p[ID] != pid for p in presets), pid
    assert any(t.startswith("format_") or t.startswith("device_") for t in tags), pid
    node = {ID: pid, NAME: name, TAGS: tags, CONTAINER: {CONTAINER: container, STREAMS: streams}}
    if format_name:
        node[FORMAT] = format_name
    if extension:
        node[EXTENSION] = extension
    presets.append(node)
    return pid


AAC = lambda rate=160000: audio("aac", "aac", rate, 48000, "stereo", "fltp")
MP3 = lambda rate=192000: audio("mp3", "libmp3lame", rate, 44100, "stereo", "fltp")
AC3 = lambda rate=384000: audio("ac3", "ac3", rate, 48000, "stereo", "fltp")
MP2 = lambda rate=224000: audio("mp2", "mp2", rate, 44100, "stereo", "s16")
VORBIS = lambda rate=160000: audio("vorbis", "libvorbis", rate, 48000, "stereo", "fltp")
OPUS = lambda rate=128000: audio("opus", "libopus", rate, 48000, "stereo", "flt")
WMA = lambda rate=192000: audio("wmav2", "wmav2", rate, 44100, "stereo", "fltp")

H264_RATES = {"same": None, "2160p": 35000000, "1080p": 8000000, "720p": 5000000, "480p": 2500000, "360p": 1000000}
HEVC_RATES = {"same": None, "2160p": 20000000, "1080p": 5000000, "720p": 3000000}
VP9_RATES = {"same": None, "2160p": 18000000, "1080p": 4000000, "720p": 2000000, "480p": 1000000}

# Video tab: format groups (tags begin with the prefixes the browser sorts into the Video tab).
hd = group("formats", "format_hd_video", "HD video")
uhd = group("formats", "format_4k_video", "4K video")
online = group("formats", "format_online_video", "Video sites")
mp4 = group("formats", "format_mp4", "MP4")
hevc = group("formats", "format_hevc", "HEVC (H.265)")
mkv = group("formats", "format_mkv", "MKV")
avi = group("formats", "format_avi", "AVI")
mov = group("formats", "format_mov__quicktime", "MOV (QuickTime)")
webm = group("formats", "format_webm_vp8", "WebM")
mpg = group("formats", "format_mpg", "MPEG-1 and MPEG-2")
dvd = group("formats", "format_dvd_video", "DVD video")
ts = group("formats", "format_m2ts__mpeg2_ts", "MPEG-TS and M2TS")
flv = group("formats", "format_flv__flash_video", "FLV")
gpp = group("formats", "format_3gpp__gsm", "3GP")
ogv = group("formats", "format_ogv", "OGV")
wmv = group("formats", "format_wmv", "WMV")
gif_video = group("formats", "format_general_video_gif", "Animated GIF")


def size_tags(size):
    return [uhd] if size == "2160p" else [hd] if size in ("1080p", "720p") else []


for size in ("same", "2160p", "1080p", "720p", "480p", "360p"):
    preset("mp4_h264_" + size, "MP4 H.264 - " + SIZE_NAMES[size], "mp4",
           [video("h264", "libx264", H264_RATES[size], SIZES[size]), AAC()],
           [mp4] + size_tags(size) + ([FEATURED] if size in ("same", "1080p") else []))
for size in ("same", "2160p", "1080p", "720p"):
    preset("mp4_hevc_" + size, "MP4 H.265 - " + SIZE_NAMES[size], "mp4",
           [video("hevc", "libx265", HEVC_RATES[size], SIZES[size]), AAC()],
           [hevc] + size_tags(size))
for size in ("same", "1080p", "720p", "480p"):
    preset("mkv_h264_" + size, "MKV H.264 - " + SIZE_NAMES[size], "mkv",
           [video("h264", "libx264", H264_RATES[size], SIZES[size]), AAC()],
           [mkv] + size_tags(size) + ([FEATURED] if size == "1080p" else []))
for size in ("2160p", "1080p"):
    preset("mkv_hevc_" + size, "MKV H.265 - " + SIZE_NAMES[size], "mkv",
           [video("hevc", "libx265", HEVC_RATES[size], SIZES[size]), AC3(448000)], [mkv, hevc] + size_tags(size))
for size in ("same", "720p", "480p"):
    preset("avi_xvid_" + size, "AVI Xvid - " + SIZE_NAMES[size], "avi",
           [video("mpeg4", "libxvid", {"same": None, "720p": 4000000, "480p": 2000000}[size], SIZES[size]),
            MP3()],
           [avi] + ([FEATURED] if size == "same" else []))
preset("avi_h264_1080p", "AVI H.264 - Full HD 1080p", "avi",
       [video("h264", "libx264", 8000000, SIZES["1080p"]), MP3(256000)], [avi, hd])
for size in ("same", "2160p", "1080p", "720p"):
    preset("mov_h264_" + size, "MOV H.264 - " + SIZE_NAMES[size], "mov",
           [video("h264", "libx264", H264_RATES[size], SIZES[size]), AAC()],
           [mov] + size_tags(size) + ([FEATURED] if size == "1080p" else []))
for size in ("720p", "480p", "360p"):
    preset("webm_vp8_" + size, "WebM VP8 - " + SIZE_NAMES[size], "webm",
           [video("vp8", "libvpx", {"720p": 3000000, "480p": 1500000, "360p": 800000}[size], SIZES[size]),
            VORBIS()], [webm])
for size in ("same", "2160p", "1080p", "720p", "480p"):
    preset("webm_vp9_" + size, "WebM VP9 - " + SIZE_NAMES[size], "webm",
           [video("vp9", "libvpx-vp9", VP9_RATES[size], SIZES[size]), OPUS()],
           [webm] + size_tags(size) + ([FEATURED] if size == "1080p" else []))
for size in ("1080p", "720p"):
    preset("webm_av1_" + size, "WebM AV1 - " + SIZE_NAMES[size], "webm",
           [video("av1", "libsvtav1", {"1080p": 3000000, "720p": 1500000}[size], SIZES[size]), OPUS()],
           [webm] + size_tags(size))
preset("mpg_mpeg1_vcd", "MPEG-1 - VCD 352x288", "mpg",
       [video("mpeg1video", "mpeg1video", 1150000, (352, 288), fps="25/1", mode="stretch"), MP2()], [mpg],
       format_name="MPEG-1")
preset("mpg_mpeg1_same", "MPEG-1 - Same as source", "mpg",
       [video("mpeg1video", "mpeg1video", None, None), MP2()], [mpg], format_name="MPEG-1")
for size in ("same", "1080p", "720p"):
    preset("mpg_mpeg2_" + size, "MPEG-2 - " + SIZE_NAMES[size], "mpg",
           [video("mpeg2video", "mpeg2video", {"same": None, "1080p": 15000000, "720p": 8000000}[size],
                  SIZES[size]), MP2()],
           [mpg] + size_tags(size), format_name="MPEG-2")
preset("mpg_dvd_pal", "DVD PAL 720x576", "vob",
       [video("mpeg2video", "mpeg2video", 6000000, (720, 576), fps="25/1", mode="stretch"), AC3(192000)],
       [dvd, mpg], format_name="DVD")
preset("mpg_dvd_ntsc", "DVD NTSC 720x480", "vob",
       [video("mpeg2video", "mpeg2video", 6000000, (720, 480), fps="30000/1001", mode="stretch"), AC3(192000)],
       [dvd, mpg], format_name="DVD")
for size in ("1080p", "720p"):
    preset("ts_h264_" + size, "MPEG-TS H.264 - " + SIZE_NAMES[size], "ts",
           [video("h264", "libx264", H264_RATES[size], SIZES[size]), AAC()], [ts])
preset("ts_mpeg2_same", "MPEG-TS MPEG-2 - Same as source", "ts",
       [video("mpeg2video", "mpeg2video", None, None), MP2()], [ts])
for size in ("2160p", "1080p"):
    preset("m2ts_h264_" + size, "M2TS H.264 - " + SIZE_NAMES[size], "m2ts",
           [video("h264", "libx264", H264_RATES[size], SIZES[size]), AC3(448000)], [ts])
for size in ("720p", "480p"):
    preset("flv_h264_" + size, "FLV H.264 - " + SIZE_NAMES[size], "flv",
           [video("h264", "libx264", H264_RATES[size], SIZES[size]), AAC(128000)], [flv])
preset("flv_flv1_360p", "FLV Sorenson - 360p", "flv",
       [video("flv1", "flv", 800000, SIZES["360p"]), MP3(128000)], [flv])
preset("3gp_h263_qcif", "3GP H.263 - 176x144", "3gp",
       [video("h263", "h263", 256000, (176, 144), fps="15/1", mode="stretch"),
        audio("aac", "aac", 64000, 22050, "mono", "fltp")], [gpp])
preset("3gp_h264_240p", "3GP H.264 - 320x240", "3gp",
       [video("h264", "libx264", 512000, (320, 240), fps="25/1"), audio("aac", "aac", 96000, 44100, "stereo", "fltp")],
       [gpp])
for size in ("same", "720p", "480p"):
    preset("ogv_theora_" + size, "OGV Theora - " + SIZE_NAMES[size], "ogv",
           [video("theora", "libtheora", {"same": None, "720p": 4000000, "480p": 2000000}[size], SIZES[size]),
            VORBIS()], [ogv])
for size in ("same", "720p", "480p"):
    preset("wmv_wmv2_" + size, "WMV - " + SIZE_NAMES[size], "wmv",
           [video("wmv2", "wmv2", {"same": None, "720p": 4000000, "480p": 2000000}[size], SIZES[size]), WMA()],
           [wmv])

# Video sites.
preset("web_youtube_2160p", "YouTube 4K", "mp4", [video("h264", "libx264", 45000000, SIZES["2160p"]), AAC(384000)],
       [online, uhd])
preset("web_youtube_1080p", "YouTube 1080p", "mp4", [video("h264", "libx264", 8000000, SIZES["1080p"]), AAC(384000)],
       [online, FEATURED])
preset("web_vimeo_1080p", "Vimeo 1080p", "mp4", [video("h264", "libx264", 10000000, SIZES["1080p"]), AAC(320000)],
       [online])
preset("web_facebook_720p", "Facebook 720p", "mp4", [video("h264", "libx264", 4000000, SIZES["720p"]), AAC(128000)],
       [online])
preset("web_instagram_square", "Instagram square 1080x1080", "mp4",
       [video("h264", "libx264", 5000000, (1080, 1080), fps="30/1"), AAC(128000)], [online])
preset("web_tiktok_vertical", "TikTok vertical 1080x1920", "mp4",
       [video("h264", "libx264", 6000000, (1080, 1920), fps="30/1"), AAC(128000)], [online])
preset("web_x_720p", "X (Twitter) 720p", "mp4", [video("h264", "libx264", 5000000, SIZES["720p"]), AAC(128000)],
       [online])

for size, dims, fps in (("same", None, "10/1"), ("480p", (640, 480), "12/1"), ("320p", (320, 240), "10/1")):
    preset("gif_animated_" + size, "Animated GIF - " + ({"same": "Same as source", "480p": "640x480",
                                                        "320p": "320x240"}[size]), "gif",
           [video("gif", "gif", None, dims, pixel_format="pal8", fps=fps)],
           [gif_video, "format_image_gif"] + ([FEATURED] if size == "480p" else []))

# Audio tab.
mp3 = group("formats", "format_mp3", "MP3")
aac = group("formats", "format_aac", "AAC")
apple_audio = group("formats", "format_audio_apple", "M4A and Apple Lossless")
flac = group("formats", "format_flac", "FLAC")
wav = group("formats", "format_wav", "WAV")
ogg = group("formats", "format_ogg", "OGG Vorbis")
opus = group("formats", "format_ogg_opus", "Opus")
ac3 = group("formats", "format_ac3", "AC3")
aiff = group("formats", "format_aiff", "AIFF")
wma = group("formats", "format_wma", "WMA")

for kbps in (320, 256, 192, 128, 96):
    preset("mp3_%d" % kbps, "MP3 - %d kbps" % kbps, "mp3", [MP3(kbps * 1000)],
           [mp3] + ([FEATURED] if kbps == 320 else []))
for kbps in (256, 192, 128):
    preset("aac_%d" % kbps, "AAC - %d kbps" % kbps, "aac", [AAC(kbps * 1000)], [aac])
for kbps in (256, 128):
    preset("m4a_aac_%d" % kbps, "M4A AAC - %d kbps" % kbps, "m4a", [AAC(kbps * 1000)], [apple_audio])
preset("m4a_alac", "M4A Apple Lossless", "m4a", [audio("alac", "alac", sample_format="s16p")], [apple_audio],
       format_name="ALAC")
preset("flac_lossless", "FLAC - Same as source", "flac", [audio("flac", "flac", sample_format="s16")], [flac])
preset("flac_cd", "FLAC - CD quality 44.1 kHz", "flac", [audio("flac", "flac", None, 44100, "stereo", "s16")], [flac])
preset("wav_pcm", "WAV - Same as source", "wav", [audio("pcm_s16le", "pcm_s16le", sample_format="s16")], [wav])
preset("wav_cd", "WAV - CD quality 44.1 kHz", "wav", [audio("pcm_s16le", "pcm_s16le", None, 44100, "stereo", "s16")],
       [wav])
for kbps in (256, 192, 128):
    preset("ogg_vorbis_%d" % kbps, "OGG Vorbis - %d kbps" % kbps, "ogg", [VORBIS(kbps * 1000)], [ogg])
for kbps in (160, 128, 64):
    preset("opus_%d" % kbps, "Opus - %d kbps" % kbps, "opus", [OPUS(kbps * 1000)], [opus])
for kbps in (640, 384, 192):
    layout = "5.1(side)" if kbps == 640 else "stereo"
    preset("ac3_%d" % kbps, "AC3 - %d kbps" % kbps, "ac3", [audio("ac3", "ac3", kbps * 1000, 48000, layout, "fltp")],
           [ac3])
preset("aiff_pcm", "AIFF - Same as source", "aiff", [audio("pcm_s16be", "pcm_s16be", sample_format="s16")], [aiff])
for kbps in (192, 128):
    preset("wma_%d" % kbps, "WMA - %d kbps" % kbps, "wma", [WMA(kbps * 1000)], [wma])

# Images tab.
jpeg = group("images", "format_image_jpeg", "JPEG")
png = group("images", "format_image_png", "PNG")
bmp = group("images", "format_image_bmp", "BMP")
tiff = group("images", "format_image_tiff", "TIFF")
webp = group("images", "format_image_webp", "WebP")
group("images", "format_image_gif", "GIF")
IMAGE_SIZES = (("original", None, "Same as source"), ("1920", (1920, 1080), "up to 1920x1080"),
               ("1280", (1280, 720), "up to 1280x720"), ("640", (640, 480), "up to 640x480"))
for key, dims, label in IMAGE_SIZES:
    preset("jpg_" + key, "JPEG - " + label, "jpg", [video("mjpeg", "mjpeg", None, dims, "yuvj420p", mode="upTo")],
           [jpeg] + ([FEATURED] if key == "original" else []))
for key, dims, label in IMAGE_SIZES[:2]:
    preset("png_" + key, "PNG - " + label, "png", [video("png", "png", None, dims, "rgb24", mode="upTo")], [png])
    preset("webp_" + key, "WebP - " + label, "webp",
           [video("webp", "libwebp", None, dims, "yuv420p", mode="upTo")], [webp])
preset("bmp_original", "BMP - Same as source", "bmp", [video("bmp", "bmp", None, None, "bgr24")], [bmp])
preset("tiff_original", "TIFF - Same as source", "tiff", [video("tiff", "tiff", None, None, "rgb24")], [tiff])

# Devices tab.
apple = group("devices", "device_apple", "Apple")
samsung = group("devices", "device_samsung", "Samsung")
google = group("devices", "device_google", "Google")
android = group("devices", "device_android", "Android phones and tablets")
tv = group("devices", "device_tv", "TVs")
playstation = group("devices", "device_playstation", "PlayStation")
xbox = group("devices", "device_xbox", "Xbox")
nintendo = group("devices", "device_nintendo", "Nintendo")


def device(pid, name, size, codec="h264", rate=None, container="mp4", tags=(), audio_stream=None):
    encoder = {"h264": "libx264", "hevc": "libx265"}[codec]
    rates = H264_RATES if codec == "h264" else HEVC_RATES
    return preset(pid, name, container,
                  [video(codec, encoder, rate or rates[size], SIZES[size]), audio_stream or AAC()],
                  list(tags))


device("apple_iphone", "iPhone", "1080p", tags=[apple, FEATURED])
device("apple_iphone_4k", "iPhone 4K (HEVC)", "2160p", codec="hevc", container="mov", tags=[apple])
device("apple_ipad", "iPad", "1080p", tags=[apple])
device("apple_ipad_pro", "iPad Pro 4K (HEVC)", "2160p", codec="hevc", tags=[apple])
device("apple_tv_4k", "Apple TV 4K", "2160p", codec="hevc", tags=[apple, tv])
preset("apple_ipod", "iPod", "m4v",
       [video("h264", "libx264", 1500000, (640, 480), options={"profile": "baseline"}), AAC(128000)], [apple])
device("samsung_galaxy_s", "Samsung Galaxy S", "1080p", tags=[samsung, FEATURED])
device("samsung_galaxy_s_4k", "Samsung Galaxy S 4K (HEVC)", "2160p", codec="hevc", tags=[samsung])
device("samsung_galaxy_tab", "Samsung Galaxy Tab", "1080p", tags=[samsung])
device("samsung_smart_tv", "Samsung Smart TV 4K", "2160p", codec="hevc", container="mkv", tags=[samsung, tv],
       audio_stream=AC3(448000))
device("google_pixel", "Google Pixel", "1080p", tags=[google])
device("google_pixel_4k", "Google Pixel 4K (HEVC)", "2160p", codec="hevc", tags=[google])
device("google_chromecast", "Chromecast", "1080p", tags=[google, tv])
device("android_phone_1080p", "Android phone 1080p", "1080p", tags=[android])
device("android_phone_720p", "Android phone 720p", "720p", tags=[android])
device("android_tablet_1080p", "Android tablet 1080p", "1080p", tags=[android])
device("tv_4k", "4K TV (HEVC)", "2160p", codec="hevc", container="mkv", tags=[tv], audio_stream=AC3(448000))
device("tv_lg_4k", "LG TV 4K", "2160p", codec="hevc", container="mkv", tags=[tv], audio_stream=AC3(448000))
device("tv_sony_bravia_4k", "Sony Bravia 4K", "2160p", codec="hevc", tags=[tv])
device("tv_1080p", "Full HD TV", "1080p", tags=[tv])
device("sony_ps5", "PlayStation 5", "2160p", codec="hevc", tags=[playstation])
device("sony_ps4", "PlayStation 4", "1080p", tags=[playstation])
device("xbox_series", "Xbox Series X|S", "2160p", codec="hevc", tags=[xbox])
device("xbox_one", "Xbox One", "1080p", tags=[xbox])
device("nintendo_switch", "Nintendo Switch", "720p", tags=[nintendo])

featured = [p[ID] for p in presets if FEATURED in p[TAGS]]
order_first = ["mp4_h264_1080p", "mp4_h264_same", "apple_iphone", "samsung_galaxy_s", "web_youtube_1080p",
               "mp3_320", "mkv_h264_1080p", "avi_xvid_same", "mov_h264_1080p", "webm_vp9_1080p",
               "gif_animated_480p", "jpg_original"]
assert set(order_first) == set(featured), set(featured) ^ set(order_first)


def write(relative, content):
    path = os.path.join(ROOT, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        json.dump(content, out, indent=1, ensure_ascii=False)
        out.write("\n")


write("resources/presets/StandardPresets.json", {"version": 1, "groups": groups, "presets": presets})
write("resources/presets/PresetsOrder.json", {
    "presets": order_first,
    "groups": {kind: [g["tag"] for g in entries] for kind, entries in groups.items()},
})

# USB identifiers of common devices (vendor, product) as the USB descriptors give them.
DEVICES = [
    ("05AC", "12A8", None, "apple_iphone", "Apple iPhone"),
    ("05AC", "12AB", None, "apple_ipad", "Apple iPad"),
    ("05AC", "1261", None, "apple_ipod", "Apple iPod classic"),
    ("04E8", "6860", None, "samsung_galaxy_s", "Samsung Galaxy"),
    ("18D1", "4EE1", None, "google_pixel", "Google Pixel"),
    ("18D1", "4EE2", None, "google_pixel", "Google Pixel"),
    ("2717", "FF40", None, "android_phone_1080p", "Xiaomi phone"),
    ("12D1", "107E", None, "android_phone_1080p", "Huawei phone"),
    ("22B8", "2E82", None, "android_phone_1080p", "Motorola phone"),
    ("1004", "633E", None, "android_phone_1080p", "LG phone"),
    ("057E", "2000", None, "nintendo_switch", "Nintendo Switch"),
]
ids = {p[ID] for p in presets}
records = []
for vendor, product, revision, pid, name in DEVICES:
    assert pid in ids, pid
    record = {"vendorID": vendor, "productID": product}
    if revision:
        record["revisionID"] = revision
    record.update({"presetID": pid, "displayName": name})
    records.append(record)
write("resources/devices.json", {"devices": records})

MAPPING = [{
    "mp4": "mp4_h264_1080p", "hevc": "mp4_hevc_1080p", "mkv": "mkv_h264_1080p", "avi": "avi_xvid_same",
    "mov": "mov_h264_1080p", "webm": "webm_vp9_1080p", "mpg": "mpg_mpeg2_same", "mpeg": "mpg_mpeg2_same",
    "dvd": "mpg_dvd_pal", "ts": "ts_h264_1080p", "m2ts": "m2ts_h264_1080p", "flv": "flv_h264_720p",
    "3gp": "3gp_h264_240p", "ogv": "ogv_theora_same", "wmv": "wmv_wmv2_same", "gif": "gif_animated_480p",
    "mp3": "mp3_320", "aac": "aac_256", "m4a": "m4a_aac_256", "flac": "flac_lossless", "wav": "wav_pcm",
    "ogg": "ogg_vorbis_192", "opus": "opus_128", "ac3": "ac3_384", "aiff": "aiff_pcm", "alac": "m4a_alac",
    "wma": "wma_192", "jpg": "jpg_original", "jpeg": "jpg_original", "png": "png_original",
    "bmp": "bmp_original", "tiff": "tiff_original", "webp": "webp_original",
    "iphone": "apple_iphone", "android": "android_phone_1080p", "youtube": "web_youtube_1080p",
}]
for record in MAPPING:
    for tag, pid in record.items():
        assert pid in ids, pid
write("resources/DefaultPresetMapping.json", {"presets": MAPPING})
print("%d presets, %d devices" % (len(presets), len(records)))
