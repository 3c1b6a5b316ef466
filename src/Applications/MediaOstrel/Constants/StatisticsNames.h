/*
 * Holds the fixed texts usage statistics are built from, and two tables that turn internal
 * identifiers into such texts. Events, properties and values are all plain strings, so the
 * compiler accepts one kind where another is meant; the section comments are what tells them
 * apart. A filter key or a help opening source goes through its lookup function, which reads the
 * matching table and hands back a text. The tables copy their strings when they are initialised,
 * so they have to stay below the constants they use and after the include of the effect keys.
 * Nothing changes after initialisation, so readers need no lock.
 */
#pragma once

#include "Constants/EffectKeys.h"

#include <map>
#include <string>

// The vocabulary of usage statistics: event names, property names and fixed property values.
// Each constant is named after its text, which is sent exactly as written ("HYBERNATE" and
// "HEIGTH_CHANGED" included: the receiving side knows them so). A text shared by several handlers
// is defined once.
namespace Zelmar {
namespace Ostrel {
namespace StatisticsNames {

// Yes/no values.
inline const std::string YES = "YES";
// Yes and no travel as texts, not as booleans. A std::string does not convert to bool, so a flag
// has to be turned into one of the two by a conditional, and a received value is tested by
// comparing it with YES or NO.
inline const std::string NO = "NO";

// Events of the application statistics hub.
inline const std::string SESSION_ENDED = "SESSION_ENDED";
inline const std::string CONVERT_STARTED = "CONVERT_STARTED";
// The two outcomes begin with CONVERTING while the start event begins with CONVERT, so an
// outcome's text cannot be formed by swapping the ending of CONVERT_STARTED. Use the constants as
// they are.
inline const std::string CONVERTING_SUCCESS = "CONVERTING_SUCCESS";
inline const std::string CONVERTING_FAILED = "CONVERTING_FAILED";
inline const std::string ALL_TRANSCODING_FINISH = "ALL_TRANSCODING_FINISH";
inline const std::string FILE_ADDED = "FILE_ADDED";
inline const std::string FILE_NOT_OPEN = "FILE_NOT_OPEN";
inline const std::string FOLDER_ADDED = "FOLDER_ADDED";
inline const std::string EXPORT = "EXPORT";
inline const std::string EDITOR_LAUNCH = "EDITOR_LAUNCH";
inline const std::string TOOLS_CLICKED = "TOOLS_CLICKED";
inline const std::string APPLIED_EFFECTS_CLICKED = "APPLIED_EFFECTS_CLICKED";
inline const std::string UNDO_EFFECTS_MAIN_WINDOW = "UNDO_EFFECTS_MAIN_WINDOW";
inline const std::string EFFECT_DISCARD_DIALOG_CLOSE = "EFFECT_DISCARD_DIALOG_CLOSE";
inline const std::string MAIN_WINDOW_FILE_AUDIO_CHANGE = "MAIN_WINDOW_FILE_AUDIO_CHANGE";
inline const std::string MAIN_WINDOW_FILE_SIZE_CHANGE = "MAIN_WINDOW_FILE_SIZE_CHANGE";
inline const std::string MAIN_WINDOW_FILE_SUBTITLES_CHANGE = "MAIN_WINDOW_FILE_SUBTITLES_CHANGE";
inline const std::string PRESETS_TAB_CLICKED = "PRESETS_TAB_CLICKED";
inline const std::string PRESET_CHANGE = "PRESET_CHANGE";
inline const std::string PREF_CHANGE = "PREF_CHANGE";
inline const std::string DEVICE_DETECT_CLICKED = "DEVICE_DETECT_CLICKED";
inline const std::string DEVICE_DETECTED = "DEVICE_DETECTED";
inline const std::string DEVICE_NOT_DETECTED = "DEVICE_NOT_DETECTED";
inline const std::string UPDATE_FIRST_SHOW = "UPDATE_FIRST_SHOW";
inline const std::string UPDATE_ALL_SHOW = "UPDATE_ALL_SHOW";
inline const std::string UPDATE_CLICK = "UPDATE_CLICK";
inline const std::string WINDOW_SIZE = "WINDOW_SIZE";

// Conversion properties. "ERROR_CODE" carries a conversion error name, else BAD_FILE, or
// DRM_FILE for a copy-protected file.
inline const std::string ITEM_COUNT = "ITEM_COUNT";
inline const std::string ADDED_COUNT = "ADDED_COUNT";
inline const std::string VALID_FILES_CHECKED = "VALID_FILES_CHECKED";
inline const std::string JOIN_MODE = "JOIN_MODE";
inline const std::string AUTOCONVERT_MODE = "AUTOCONVERT_MODE";
inline const std::string CONVERT_FROM_TRIM = "CONVERT_FROM_TRIM";
// A property name on its own, distinct from the longer texts CONVERTING_SUCCESS and
// UPSCALING_SUCCESS. Comparisons must take the whole text, because a search for "SUCCESS" inside a
// string matches all three.
inline const std::string SUCCESS = "SUCCESS";
inline const std::string ERROR_CODE = "ERROR_CODE";
// This constant and DRM_FILE are values that stand among property names. They belong on the
// right-hand side of ERROR_CODE and are not keys of their own.
inline const std::string BAD_FILE = "BAD_FILE";
inline const std::string DRM_FILE = "DRM_FILE";
inline const std::string ERROR_DESCRIPTION = "ERROR_DESCRIPTION";
inline const std::string CUT_NO_CONVERSION = "CUT_NO_CONVERSION";
inline const std::string ROTATE_NO_CONVERSION = "ROTATE_NO_CONVERSION";
inline const std::string PREVIEW_CONVERSION = "PREVIEW_CONVERSION";

// File properties. A DVD title has no file extension and reports DVD_TITLE_EXTENSION.
inline const std::string SIZE = "SIZE";
inline const std::string FILE_EXTENSION = "FILE_EXTENSION";
// The text is lower case with a space and does not match the constant's name, so a comparison with
// "DVD_TITLE_EXTENSION" finds nothing. It fills the place of an extension but names no real one,
// so it must not be used to build a file name.
inline const std::string DVD_TITLE_EXTENSION = "dvd title";
inline const std::string DURATION = "DURATION";
// A file property, kept apart from DRM_FILE, which is a value of ERROR_CODE. Both concern copy
// protection, but the two texts are not interchangeable.
inline const std::string COPY_PROTECTED_FILE = "COPY_PROTECTED_FILE";
inline const std::string AUTO_ADDED_SUBTITLE = "AUTO_ADDED_SUBTITLE";
inline const std::string DVD_INPUT = "DVD_INPUT";

// Quality properties and values.
inline const std::string INPUT_DURATION = "INPUT_DURATION";
// The input and output constants differ in their prefix alone and have the same type. A swapped
// pair still compiles and would report the source's figures as the result's, so check both sides
// when adding or moving a property.
inline const std::string OUTPUT_DURATION = "OUTPUT_DURATION";
inline const std::string INPUT_SIZE = "INPUT_SIZE";
inline const std::string OUTPUT_SIZE = "OUTPUT_SIZE";
inline const std::string INPUT_BITRATE = "INPUT_BITRATE";
inline const std::string OUTPUT_BITRATE = "OUTPUT_BITRATE";
inline const std::string INPUT_BITRATE_TYPE = "INPUT_BITRATE_TYPE";
inline const std::string OUTPUT_BITRATE_TYPE = "OUTPUT_BITRATE_TYPE";
// A third text beside INPUT_BITRATE_TYPE and OUTPUT_BITRATE_TYPE, not a common beginning of them:
// the side comes first in those names, so neither can be made by appending to this one.
inline const std::string BITRATE_TYPE = "BITRATE_TYPE";
// CBR stands for constant bitrate and VBR for variable bitrate. They are values, whereas the
// surrounding bitrate constants are property names.
inline const std::string CBR = "CBR";
inline const std::string VBR = "VBR";
inline const std::string INPUT_FRAME_RATE = "INPUT_FRAME_RATE";
inline const std::string OUTPUT_FRAME_RATE = "OUTPUT_FRAME_RATE";
inline const std::string OUTPUT_QUALITY = "OUTPUT_QUALITY";
inline const std::string SHOWN = "SHOWN";
inline const std::string DIALOG_TYPE = "DIALOG_TYPE";
inline const std::string VIDEO = "VIDEO";
inline const std::string IMAGE = "IMAGE";
inline const std::string AUDIO = "AUDIO";
inline const std::string APPLY_TO_ALL = "APPLY_TO_ALL";

// Editor discard dialog.
inline const std::string EFFECT_DISCARD_DIALOG_RESPONSE = "EFFECT_DISCARD_DIALOG_RESPONSE";
// The text "APPLY" is contained in NOT_APPLY, APPLY_DEFAULT and NOT_APPLY_DEFAULT as well as in
// APPLY_TO_ALL. Answers therefore have to be compared as whole strings; a substring test would
// take a refusal such as "NOT_APPLY" for a consent.
inline const std::string APPLY = "APPLY";
inline const std::string NOT_APPLY = "NOT_APPLY";
inline const std::string APPLY_DEFAULT = "APPLY_DEFAULT";
inline const std::string NOT_APPLY_DEFAULT = "NOT_APPLY_DEFAULT";
inline const std::string SAVE = "SAVE";

// Preference changes: the watched settings and the properties they are reported under.
inline const std::string SETTING_AUTO_UPDATE = "autoUpdate";
inline const std::string AUTO_UPDATE_CHECKING = "AUTO_UPDATE_CHECKING";
// This is a settings key, like "autoUpdate" above, so its spelling and case follow the settings
// and not the upper-case style of the reported names. If the setting is ever renamed, this text
// must change with it, while the reported property keeps its name.
inline const std::string SETTING_LOCALE = "locale";
inline const std::string APP_LANGUAGE = "APP_LANGUAGE";
// A visible word in lower case, not an empty text, so an undetermined language can be told from a
// value that was never filled in.
inline const std::string UNKNOWN_LANGUAGE = "unknown";
inline const std::string OVERWRITE_OUTPUT_FILES = "OVERWRITE_OUTPUT_FILES";
inline const std::string OPEN_OUTPUT_FOLDER = "OPEN_OUTPUT_FOLDER";
inline const std::string PLAY_SOUND_AFTER_CONVERSION = "PLAY_SOUND_AFTER_CONVERSION";
inline const std::string HYPERPASS_ENABLED = "HYPERPASS_ENABLED";

// Update notices.
inline const std::string OLD_VERSION = "OLD_VERSION";
inline const std::string NEW_VERSION = "NEW_VERSION";
inline const std::string COMPLETE_INFO = "COMPLETE_INFO";

// Export results.
inline const std::string PARTIALLY = "PARTIALLY";
// The preprocessor knows no namespaces, so a macro called ERROR would replace this name and break
// the declaration. No such macro may be in effect where this header is read or where the constant
// is used. The same holds for other short names here, such as NONE and SUCCESS.
inline const std::string ERROR = "ERROR";

// User identity.
inline const std::string USER_ID = "USER_ID";

// Property fillers.
inline const std::string AFTER_CONVERSION_MODE = "AFTER_CONVERSION_MODE";
inline const std::string NONE = "NONE";
inline const std::string HYBERNATE = "HYBERNATE";
inline const std::string SHUTDOWN = "SHUTDOWN";
inline const std::string ACCELERATION_FLAG = "ACCELERATION_FLAG";
inline const std::string NVENC = "NVENC";
inline const std::string IM_HW = "IM_HW";
inline const std::string IM_SW = "IM_SW";
inline const std::string HYPERPASS = "HYPERPASS";
inline const std::string BUILD_VERSION = "BUILD_VERSION";
inline const std::string PRESET_ID = "PRESET_ID";
inline const std::string OUTPUT_FORMAT = "OUTPUT_FORMAT";
inline const std::string OUTPUT_AUDIO_CODEC = "OUTPUT_AUDIO_CODEC";
inline const std::string OUTPUT_VIDEO_CODEC = "OUTPUT_VIDEO_CODEC";
inline const std::string CUSTOM = "CUSTOM";
inline const std::string FRAME_SIZE = "FRAME_SIZE";
inline const std::string WIDTH = "WIDTH";
inline const std::string HEIGHT = "HEIGHT";
inline const std::string RESIZE_METHOD = "RESIZE_METHOD";
// VIDEOCODEC is one word here and AUDIOCODEC is one word below, while OUTPUT_VIDEO_CODEC and
// OUTPUT_AUDIO_CODEC split it. A name composed by analogy, such as "VIDEO_CODEC_ID", would be a
// different property.
inline const std::string VIDEOCODEC_ID = "VIDEOCODEC_ID";
inline const std::string VIDEO_BITRATE = "VIDEO_BITRATE";
inline const std::string ENCODING_TYPE = "ENCODING_TYPE";
inline const std::string AUDIOCODEC_ID = "AUDIOCODEC_ID";
inline const std::string AUDIO_BITRATE = "AUDIO_BITRATE";

// Applied tools and subtitles.
inline const std::string EFFECT_CUT = "EFFECT_CUT";
inline const std::string EFFECT_ROTATE = "EFFECT_ROTATE";
inline const std::string EFFECT_CROP = "EFFECT_CROP";
inline const std::string EFFECT_FLIP = "EFFECT_FLIP";
inline const std::string EFFECT_CAPTIONS = "EFFECT_CAPTIONS";
inline const std::string EFFECT_SUBTITLE = "EFFECT_SUBTITLE";
inline const std::string EFFECT_SOFT_SUBTITLE = "EFFECT_SOFT_SUBTITLE";
inline const std::string EFFECT_FILL = "EFFECT_FILL";
// The effect keys define constants with this same name and with EFFECT_EL_GRECO, EFFECT_WOOD and
// EFFECT_VIGNETTE, but with other texts: here "EFFECT_FISH_EYE", there "$$EFFECT_FISH_EYE$$".
// Inside this namespace the bare name means the statistics text, so a filter key needs the
// EffectKeys:: qualifier. Without it the table of filters would still compile but would hold keys
// that no filter has. Code that opens both namespaces with using directives gets an ambiguous
// name.
inline const std::string EFFECT_FISH_EYE = "EFFECT_FISH_EYE";
inline const std::string EFFECT_EL_GRECO = "EFFECT_EL_GRECO";
inline const std::string EFFECT_WOOD = "EFFECT_WOOD";
// The text contains "&", which an identifier cannot, so name and text differ. The same filter is
// "EFFECTS_BW" on the filters tab; the two texts belong to different reports and neither replaces
// the other.
inline const std::string EFFECT_B_AND_W = "EFFECT_B&W";
inline const std::string EFFECT_VIGNETTE = "EFFECT_VIGNETTE";
inline const std::string EFFECT_SHARPEN = "EFFECT_SHARPEN";
inline const std::string EFFECT_AUDIO_ADJUSTMENTS = "EFFECT_AUDIO_ADJUSTMENTS";
inline const std::string EFFECT_STABILIZE = "EFFECT_STABILIZE";
inline const std::string EFFECT_VIDEO_ADJUSTMENTS = "EFFECT_VIDEO_ADJUSTMENTS";
inline const std::string EFFECT_WATERMARK = "EFFECT_WATERMARK";
inline const std::string SUBTITLE_ENCODING = "SUBTITLE_ENCODING";
inline const std::string ADDED_SUBTITLE_TRACK_COUNT = "ADDED_SUBTITLE_TRACK_COUNT";

// Main window.
inline const std::string MAIN_WINDOW = "MAIN_WINDOW";
inline const std::string ADD_AUDIO_CLICKED = "ADD_AUDIO_CLICKED";
inline const std::string ADD_DVD_CLICKED = "ADD_DVD_CLICKED";
inline const std::string ADD_FILES_DRAG_N_DROP = "ADD_FILES_DRAG_N_DROP";
inline const std::string ADD_FILES_PLUS_CLICKED = "ADD_FILES_PLUS_CLICKED";
inline const std::string ADD_FOLDER_CLICKED = "ADD_FOLDER_CLICKED";
inline const std::string ADD_IMAGES_CLICKED = "ADD_IMAGES_CLICKED";
inline const std::string ADD_MEDIA_CLICKED = "ADD_MEDIA_CLICKED";
inline const std::string ADD_VIDEO_CLICKED = "ADD_VIDEO_CLICKED";
inline const std::string POPULAR_TAB_CLICKED = "POPULAR_TAB_CLICKED";
inline const std::string DEVICES_TAB_CLICKED = "DEVICES_TAB_CLICKED";
inline const std::string VIDEO_TAB_CLICKED = "VIDEO_TAB_CLICKED";
inline const std::string AUDIO_TAB_CLICKED = "AUDIO_TAB_CLICKED";
inline const std::string IMAGES_TAB_CLICKED = "IMAGES_TAB_CLICKED";
inline const std::string CUSTOM_TAB_CLICKED = "CUSTOM_TAB_CLICKED";
inline const std::string PRESET_SEARCHED = "PRESET_SEARCHED";
inline const std::string SETTINGS_CLICKED = "SETTINGS_CLICKED";
inline const std::string SETTINGS_PREFERENCES = "SETTINGS_PREFERENCES";
inline const std::string SETTINGS_USER_MANUAL = "SETTINGS_USER_MANUAL";
inline const std::string SETTINGS_LEAVE_FEEDBACK = "SETTINGS_LEAVE_FEEDBACK";
inline const std::string SELECT_ALL_FILES_CHECKED = "SELECT_ALL_FILES_CHECKED";
inline const std::string SELECT_ALL_FILES_UNCHECKED = "SELECT_ALL_FILES_UNCHECKED";
inline const std::string FILES_REMOVED = "FILES_REMOVED";
inline const std::string UPSCALING_BUTTON = "UPSCALING_BUTTON";
inline const std::string FILE_REMOVAL_OPTION = "FILE_REMOVAL_OPTION";
inline const std::string REMOVE_SELECTED = "REMOVE_SELECTED";
inline const std::string REMOVE_FROM_CONTEXT_MENU = "REMOVE_FROM_CONTEXT_MENU";
inline const std::string REMOVE_ALL_FROM_CONTEXT_MENU = "REMOVE_ALL_FROM_CONTEXT_MENU";
inline const std::string REMOVE_BY_CLOSE_BUTTON = "REMOVE_BY_CLOSE_BUTTON";
inline const std::string REMOVE_BY_HOTKEY = "REMOVE_BY_HOTKEY";
// Not a complete event name: the group's part is appended directly, and the closing underscore is
// already the separator. Adding another one would give a double underscore and so a different
// name.
inline const std::string PRESET_GROUP_CLICKED_PREFIX = "PRESET_GROUP_CLICKED_";
// Also incomplete without its ending. It begins with the whole text of the separate event
// PRESET_CHANGE, so a test for events starting with "PRESET_CHANGE" catches both kinds; include
// the "D_" or compare whole texts to keep them apart.
inline const std::string PRESET_CHANGED_PREFIX = "PRESET_CHANGED_";

// Editor tabs: the event of a closing tab is the tab name followed by TAB_CLOSED_SUFFIX.
inline const std::string TAB_CLOSED_SUFFIX = "_CLOSED";
// With the suffix above, the closing event of this tab is "AUDIO_EFFECTS_CLOSED". That text ends
// in "EFFECTS_CLOSED", which is the whole closing event of the filters tab, so a tab must be
// recognised by its complete name and not by how the event ends.
inline const std::string AUDIO_EFFECTS = "AUDIO_EFFECTS";
inline const std::string VOLUME_CHANGED = "VOLUME_CHANGED";
inline const std::string NOISE_LEVEL_CHANGED = "NOISE_LEVEL_CHANGED";
inline const std::string NORMALIZE_CHECKED = "NORMALIZE_CHECKED";
inline const std::string REMOVE_NOISE_CHECKED = "REMOVE_NOISE_CHECKED";
inline const std::string COLOR_CORRECTION = "COLOR_CORRECTION";
inline const std::string BRIGHTNESS_CHANGED = "BRIGHTNESS_CHANGED";
inline const std::string CONTRAST_CHANGED = "CONTRAST_CHANGED";
inline const std::string SATURATION_CHANGED = "SATURATION_CHANGED";
inline const std::string HUE_CHANGED = "HUE_CHANGED";
inline const std::string AUTO_CONTRAST_CHECKED = "AUTO_CONTRAST_CHECKED";
inline const std::string AUTO_WB_CHECKED = "AUTO_WB_CHECKED";
inline const std::string MAGIC_ENHANCE_CHECKED = "MAGIC_ENHANCE_CHECKED";
inline const std::string CROP_ROTATE = "CROP_ROTATE";
inline const std::string CROP_ORIENTATION_CLICKED = "CROP_ORIENTATION_CLICKED";
inline const std::string CROP_PRESET_CHOSEN = "CROP_PRESET_CHOSEN";
inline const std::string FLIP_HORIZONTALLY_CLICKED = "FLIP_HORIZONTALLY_CLICKED";
inline const std::string FLIP_VERTICALLY_CLICKED = "FLIP_VERTICALLY_CLICKED";
inline const std::string ROTATE_CLOCKWISE_CLICKED = "ROTATE_CLOCKWISE_CLICKED";
inline const std::string ROTATE_COUNTERCLOCKWISE_CLICKED = "ROTATE_COUNTERCLOCKWISE_CLICKED";
inline const std::string MAINTAIN_ASPECT_RATIO_CHECKED = "MAINTAIN_ASPECT_RATIO_CHECKED";
inline const std::string WIDTH_CHANGED = "WIDTH_CHANGED";
// The constant carries the same transposed letters as its text, so a search for HEIGHT_CHANGED
// does not find it. The plain HEIGHT property above has the usual spelling, which means this name
// cannot be derived from it by adding "_CHANGED".
inline const std::string HEIGTH_CHANGED = "HEIGTH_CHANGED";
inline const std::string STABILIZATION = "STABILIZATION";
inline const std::string ACCURACY_CHANGED = "ACCURACY_CHANGED";
inline const std::string EDGE_CROPPING_CHOSEN = "EDGE_CROPPING_CHOSEN";
inline const std::string RADIUS_CHANGED = "RADIUS_CHANGED";
inline const std::string SHAKING_CHANGED = "SHAKING_CHANGED";
inline const std::string SMOOTHING_CHANGED = "SMOOTHING_CHANGED";
inline const std::string SUBTITLES = "SUBTITLES";
inline const std::string SUBTITLES_COLOR_CHANGED = "SUBTITLES_COLOR_CHANGED";
inline const std::string SUBTITLES_ENCODING_CHANGED = "SUBTITLES_ENCODING_CHANGED";
inline const std::string SUBTITLES_FONT_CHANGED = "SUBTITLES_FONT_CHANGED";
inline const std::string SUBTITLES_OUTLINE_CHANGED = "SUBTITLES_OUTLINE_CHANGED";
inline const std::string SUBTITLES_POSITION_CHANGED = "SUBTITLES_POSITION_CHANGED";
// Separate from SUBTITLES_POSITION_CHANGED just above. The names differ in the last word alone, so
// take care which of the two a handler reports.
inline const std::string SUBTITLES_POSITION_CHOSEN = "SUBTITLES_POSITION_CHOSEN";
inline const std::string SUBTITLES_SYNCHRONIZATION_CHANGED = "SUBTITLES_SYNCHRONIZATION_CHANGED";
inline const std::string TEXT_WATERMARK = "TEXT_WATERMARK";
inline const std::string WATERMARK_POSITION_CHANGED = "WATERMARK_POSITION_CHANGED";
inline const std::string WATERMARK_COLOR_CHANGED = "WATERMARK_COLOR_CHANGED";
inline const std::string WATERMARK_FONT_CHANGED = "WATERMARK_FONT_CHANGED";
inline const std::string WATERMARK_OUTLINE_CHANGED = "WATERMARK_OUTLINE_CHANGED";
inline const std::string WATERMARK_TRANSPARENCY_CHANGED = "WATERMARK_TRANSPARENCY_CHANGED";
inline const std::string IMAGE_WATERMARK = "IMAGE_WATERMARK";
// This is the tab's name, not one of its filter properties, which begin with "EFFECTS_". With the
// closing suffix it gives "EFFECTS_CLOSED".
inline const std::string EFFECTS = "EFFECTS";

// Properties every editor tab's event carries.
inline const std::string CHANGES_APPLIED = "CHANGES_APPLIED";
inline const std::string RESET_CLICKED = "RESET_CLICKED";
// Not the same property as APPLY_TO_ALL in the quality section. The prefix is part of the sent
// text, so using the shorter constant for an editor tab would report under another name.
inline const std::string PARAM_APPLY_TO_ALL = "PARAM_APPLY_TO_ALL";

// Filter properties of the "EFFECTS" tab.
inline const std::string EFFECTS_BW = "EFFECTS_BW";
// The filter properties are reached from filter keys through FilterStatisticsNames:
// "$$EFFECT_EL_GRECO$$" gives "EFFECTS_EL_GRECO". Each of the seven keys in FilterTileOrder has a
// row there. A new filter needs a constant here and a row in that table, or its lookup gives an
// empty property name. These texts begin with "EFFECTS_", one letter more than the applied-tool
// texts further up, and the compiler cannot notice a mix-up.
inline const std::string EFFECTS_EL_GRECO = "EFFECTS_EL_GRECO";
// Reports the filter whose key is EFFECT_FIX_VERT_VIDEO. The words differ, so the property cannot
// be computed by trimming the key and has to come from the table. EFFECT_SHARPEN_HIGH is a similar
// case: its property drops "HIGH" and is "EFFECTS_SHARPEN".
inline const std::string EFFECTS_FILL_EDGES = "EFFECTS_FILL_EDGES";
inline const std::string EFFECTS_FISH_EYE = "EFFECTS_FISH_EYE";
inline const std::string EFFECTS_SHARPEN = "EFFECTS_SHARPEN";
inline const std::string EFFECTS_VIGNETTE = "EFFECTS_VIGNETTE";
inline const std::string EFFECTS_WOOD = "EFFECTS_WOOD";

// Player.
inline const std::string PLAYER_LAUNCH = "PLAYER_LAUNCH";
inline const std::string PLAY_CLICKED = "PLAY_CLICKED";
inline const std::string FILE_START_CLICKED = "FILE_START_CLICKED";
inline const std::string FILE_END_CLICKED = "FILE_END_CLICKED";
inline const std::string PREV_FRAME_CLICKED = "PREV_FRAME_CLICKED";
inline const std::string NEXT_FRAME_CLICKED = "NEXT_FRAME_CLICKED";
inline const std::string SCREENSHOT_CLICKED = "SCREENSHOT_CLICKED";
inline const std::string FULL_SCREEN = "FULL_SCREEN";
inline const std::string SESSION_DURATION = "SESSION_DURATION";

// Help.
inline const std::string HELP_AREA_OPENED = "HELP_AREA_OPENED";
inline const std::string HELP_AREA_CLOSED = "HELP_AREA_CLOSED";
// The help area and the help window have separate opening and closing events, so an opening has to
// be matched with the closing of the same kind.
inline const std::string HELP_WINDOW_OPENED = "HELP_WINDOW_OPENED";
inline const std::string HELP_WINDOW_CLOSED = "HELP_WINDOW_CLOSED";
inline const std::string HINTS_VIEWED_COUNT = "HINTS_VIEWED_COUNT";
inline const std::string NAME = "NAME";
// The property whose value comes from HelpButtonNames. An opening source of 1 gives
// "START_BUTTON", so the pair reads BUTTON = START_BUTTON.
inline const std::string BUTTON = "BUTTON";
inline const std::string HINT_BUTTON = "HINT_BUTTON";
inline const std::string START_BUTTON = "START_BUTTON";

// Trim window.
inline const std::string TRIM_CLOSED = "TRIM_CLOSED";
// The trim window has its own duration property. DURATION in the file section and INPUT_DURATION
// in the quality section are other names, so this one must not be exchanged for them.
inline const std::string FILE_DURATION = "FILE_DURATION";
inline const std::string SCALE_CHANGED = "SCALE_CHANGED";
inline const std::string MARKER_DELETED = "MARKER_DELETED";
inline const std::string MARKER_FROM_PANEL_ADDED = "MARKER_FROM_PANEL_ADDED";
inline const std::string MARKER_FROM_TIMELINE_ADDED = "MARKER_FROM_TIMELINE_ADDED";
inline const std::string MARKER_POSITION_CHANGED = "MARKER_POSITION_CHANGED";
inline const std::string SPINBOX_TIME_ENTERED = "SPINBOX_TIME_ENTERED";
inline const std::string DELETED_FRAGMENT_START = "DELETED_FRAGMENT_START";
inline const std::string DELETED_FRAGMENT_END = "DELETED_FRAGMENT_END";
inline const std::string FRAGMENTS_COUNT = "FRAGMENTS_COUNT";
inline const std::string FRAGMENTS_DELETED = "FRAGMENTS_DELETED";
inline const std::string FRAGMENTS_RESTORED = "FRAGMENTS_RESTORED";
inline const std::string FRAGMENTS_SAVED = "FRAGMENTS_SAVED";
inline const std::string SAVING_OPTION = "SAVING_OPTION";
inline const std::string ONE_FILE = "ONE_FILE";
// Together with ONE_FILE this is a fixed value, not a property name, and says nothing about how
// many files there are; FRAGMENTS_COUNT is a text of its own.
inline const std::string SEPARATE_FILES = "SEPARATE_FILES";

// AI upscaling.
inline const std::string UPSCALING_WINDOW_OPEN = "UPSCALING_WINDOW_OPEN";
inline const std::string UPSCALING_WINDOW_CLOSED = "UPSCALING_WINDOW_CLOSED";
inline const std::string UPSCALING_ADD_FILE = "UPSCALING_ADD_FILE";
inline const std::string UPSCALING_START = "UPSCALING_START";
inline const std::string UPSCALING_STOPPED = "UPSCALING_STOPPED";
inline const std::string UPSCALING_SUCCESS = "UPSCALING_SUCCESS";
inline const std::string RESOLUTION_WIDTH = "RESOLUTION_WIDTH";
// Upscaling has its own pair of size names. The WIDTH and HEIGHT properties above are different
// texts, although they also describe a picture size.
inline const std::string RESOLUTION_HEIGHT = "RESOLUTION_HEIGHT";
inline const std::string MULTI = "MULTI";

// Filter key to the property that reports it on the "EFFECTS" tab.
inline const std::map<std::string, std::string> FilterStatisticsNames = {
    { EffectKeys::EFFECT_WHITE_BLACK, EFFECTS_BW },
    { EffectKeys::EFFECT_EL_GRECO, EFFECTS_EL_GRECO },
    { EffectKeys::EFFECT_FIX_VERT_VIDEO, EFFECTS_FILL_EDGES },
    { EffectKeys::EFFECT_FISH_EYE, EFFECTS_FISH_EYE },
    { EffectKeys::EFFECT_SHARPEN_HIGH, EFFECTS_SHARPEN },
    { EffectKeys::EFFECT_VIGNETTE, EFFECTS_VIGNETTE },
    { EffectKeys::EFFECT_WOOD, EFFECTS_WOOD },
};

// Where the help window was opened from (0 the hint button, 1 the start button) to the value of
// the "BUTTON" property.
inline const std::map<int, std::string> HelpButtonNames = {
    { 0, HINT_BUTTON },
    { 1, START_BUTTON },
};

// Lookups in the two maps; an entry the map lacks gives an empty text.
std::string FindFilterStatisticsName(const std::string& filterKey);
// The number is matched exactly: 0 gives "HINT_BUTTON", 1 gives "START_BUTTON", and any other
// number, such as 2 or -1, gives an empty string. No error is raised, so a caller that must not
// send an empty value has to test the result. A new opening source needs its own row in
// HelpButtonNames.
std::string FindHelpButtonName(int openingSource);

} // namespace StatisticsNames
} // namespace Ostrel
} // namespace Zelmar
