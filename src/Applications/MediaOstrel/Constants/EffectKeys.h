#pragma once

#include <map>
#include <string>
#include <vector>

// Effect keys name the editing tools, the one-click filters and the tools' parameters. They are
// identifiers, instance names of processing settings and names of property trees at once, so
// they are compared as whole byte strings and never translated or shown.
//
// Inline variables: one copy per program, initialised before any table defined after this
// header in the same translation unit, so the tables built from these keys never see them empty.
namespace Zelmar {
namespace Ostrel {
namespace EffectKeys {

// Tools of the item editor. The subtitles tool and the no-tool key lack the closing "$$":
// that is their stored form, and the form with "$$" added is a different, unknown key.
inline const std::string GUI_EFFECT_ADJUST_AUDIO = "$$GUI_EFFECT_ADJUST_AUDIO$$";
inline const std::string GUI_EFFECT_ADJUST_COLORS = "$$GUI_EFFECT_ADJUST_COLORS$$";
inline const std::string GUI_EFFECT_CAPTIONS = "$$GUI_EFFECT_CAPTIONS$$";
inline const std::string GUI_EFFECT_CROP = "$$GUI_EFFECT_CROP$$";
inline const std::string GUI_EFFECT_EFFECTS = "$$GUI_EFFECT_EFFECTS$$";
inline const std::string GUI_EFFECT_NONE = "$$GUI_EFFECT_NONE";
inline const std::string GUI_EFFECT_ROTATE = "$$GUI_EFFECT_ROTATE$$";
inline const std::string GUI_EFFECT_STABILIZER = "$$GUI_EFFECT_STABILIZER$$";
inline const std::string GUI_EFFECT_SUBTITLES = "$$GUI_EFFECT_SUBTITLES";
inline const std::string GUI_EFFECT_WATERMARK = "$$GUI_EFFECT_WATERMARK$$";
inline const std::string FILTER_CUT_CONTROLLER = "$$FILTER_CUT_CONTROLLER$$";

// One-click visual filters of the filters tool.
inline const std::string EFFECT_WHITE_BLACK = "$$EFFECT_WHITE_BLACK$$";
inline const std::string EFFECT_EL_GRECO = "$$EFFECT_EL_GRECO$$";
inline const std::string EFFECT_WOOD = "$$EFFECT_WOOD$$";
inline const std::string EFFECT_FISH_EYE = "$$EFFECT_FISH_EYE$$";
inline const std::string EFFECT_FIX_VERT_VIDEO = "$$EFFECT_FIX_VERT_VIDEO$$";
inline const std::string EFFECT_SHARPEN_HIGH = "$$EFFECT_SHARPEN_HIGH$$";
inline const std::string EFFECT_VIGNETTE = "$$EFFECT_VIGNETTE$$";

// The order in which the filters tool lays out its tiles.
inline const std::vector<std::string> FilterTileOrder = {
    EFFECT_WHITE_BLACK,
    EFFECT_EL_GRECO,
    EFFECT_FISH_EYE,
    EFFECT_FIX_VERT_VIDEO,
    EFFECT_SHARPEN_HIGH,
    EFFECT_VIGNETTE,
    EFFECT_WOOD,
};

// Parameters: children of a tool's property tree, named by these keys.
inline const std::string CAPTIONS_TEXT = "$$CAPTIONS_TEXT$$"; // string, UTF-8 plain text
inline const std::string CAPTIONS_FONT = "$$CAPTIONS_FONT$$"; // string, font in text form
inline const std::string CAPTIONS_FILL_COLOR = "$$CAPTIONS_FILL_COLOR$$"; // string, alpha = 255 - transparency
inline const std::string CAPTIONS_OUTLINE_COLOR = "$$CAPTIONS_OUTLINE_COLOR$$"; // string, same form
inline const std::string CAPTIONS_TRANSPARENCY = "$$CAPTIONS_TRANSPARENCY$$"; // integer, slider value
// integer, microseconds on the source's timeline: the caption is shown from this time on
inline const std::string CAPTIONS_SHOW_FROM = "$$CAPTIONS_SHOW_FROM$$";
// integer, microseconds, the end of the shown span (not included); 0 or not after the start is
// the clip's end
inline const std::string CAPTIONS_SHOW_UNTIL = "$$CAPTIONS_SHOW_UNTIL$$";
// integers, pixels: the output picture the caption is laid out on, so that the preview lays it out
// as the output does
inline const std::string CAPTIONS_PICTURE_WIDTH = "$$CAPTIONS_PICTURE_WIDTH$$";
inline const std::string CAPTIONS_PICTURE_HEIGHT = "$$CAPTIONS_PICTURE_HEIGHT$$";
inline const std::string WATERMARK_IMAGE_PATH = "$$WATERMARK_IMAGE_PATH$$"; // string, UTF-8 path
inline const std::string WATERMARK_KEEP_ASPECT_RATIO = "$$WATERMARK_KEEP_ASPECT_RATIO$$"; // boolean
inline const std::string WATERMARK_TRANSPARENCY = "$$WATERMARK_TRANSPARENCY$$"; // integer 0..255
inline const std::string SELECTION_FRAME_X = "$$SELECTION_FRAME_X$$"; // floating point
inline const std::string SELECTION_FRAME_Y = "$$SELECTION_FRAME_Y$$"; // floating point
inline const std::string SELECTION_FRAME_WIDTH = "$$SELECTION_FRAME_WIDTH$$"; // floating point
inline const std::string SELECTION_FRAME_HEIGHT = "$$SELECTION_FRAME_HEIGHT$$"; // floating point
inline const std::string WORK_RECT_WIDTH = "$$WORK_RECT_WIDTH$$"; // floating point
inline const std::string WORK_RECT_HEIGHT = "$$WORK_RECT_HEIGHT$$"; // floating point
inline const std::string WORK_RECT_ASPECT_RATIO = "$$WORK_RECT_ASPECT_RATIO$$"; // floating point, > 0 to apply

// Groups under which a file row lists the tools applied to its item.
inline const std::string GROUP_STABILIZE_VIDEO = "StabilizeVideo";
inline const std::string GROUP_ADJUST_VIDEO = "AdjustVideo";
inline const std::string GROUP_SUBTITLES = "Subtitles";
inline const std::string GROUP_WATERMARK = "Watermark";
inline const std::string GROUP_CROP = "Crop";
inline const std::string GROUP_TRANSFORM_VIDEO = "TransformVideo";
inline const std::string GROUP_EFFECTS = "Effects";
inline const std::string GROUP_UPSCALING = "Upscaling";
inline const std::string GROUP_ADJUST_AUDIO = "AdjustAudio";
inline const std::string GROUP_TRIM = "Trim";

// Tool keys listed under each group. Upscaling is no editor tool; its group names itself.
inline const std::map<std::string, std::vector<std::string>> ToolGroups = {
    { GROUP_STABILIZE_VIDEO, { GUI_EFFECT_STABILIZER } },
    { GROUP_ADJUST_VIDEO, { GUI_EFFECT_ADJUST_COLORS } },
    { GROUP_SUBTITLES, { GUI_EFFECT_SUBTITLES } },
    { GROUP_WATERMARK, { GUI_EFFECT_CAPTIONS, GUI_EFFECT_WATERMARK } },
    { GROUP_CROP, { GUI_EFFECT_CROP } },
    { GROUP_TRANSFORM_VIDEO, { GUI_EFFECT_ROTATE } },
    { GROUP_EFFECTS, { GUI_EFFECT_EFFECTS } },
    { GROUP_UPSCALING, { GROUP_UPSCALING } },
    { GROUP_ADJUST_AUDIO, { GUI_EFFECT_ADJUST_AUDIO } },
    { GROUP_TRIM, { FILTER_CUT_CONTROLLER } },
};

} // namespace EffectKeys
} // namespace Ostrel
} // namespace Zelmar
