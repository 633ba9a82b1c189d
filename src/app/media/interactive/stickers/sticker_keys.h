/*
 * Holds the dictionary keys of stickers and exercise entries as shared constants and declares two
 * lookups that read entries through them.
 */
#pragma once

#include <string_view>

class CPDFAnnotList;

// The annotation keys of stickers and drag-and-drop exercises in the books made for the program.
namespace sticker_key {
// IsExerciseKind compares this value exactly, case included. The text ends in TYPE, yet this is
// not kType, which belongs to the animation. The strings are the names stored in the books, so
// altering one makes values already saved under it unfindable.
inline constexpr std::string_view kKind = "VELTO_DRAGNDROP.TYPE";
// A path whose value here is empty or absent can't be found by FindPathById.
inline constexpr std::string_view kId = "VELTO_DRAGNDROP.ID";
inline constexpr std::string_view kCapacity = "VELTO_DRAGNDROP.CAPACITY";
inline constexpr std::string_view kNumDropped = "VELTO_DRAGNDROP.NUMDROPPED";
// A missing or unlisted name counts as "Center", while "None" is an alignment of its own.
inline constexpr std::string_view kAlign = "VELTO_DRAGNDROP.ALIGN";
// Here "None" is the first name, and so also the fallback for an unknown one, unlike in kAlign.
inline constexpr std::string_view kFit = "VELTO_DRAGNDROP.FIT";
inline constexpr std::string_view kRotate = "VELTO_DRAGNDROP.ROTATE";
// Both a key of its own and the beginning of the longer ANIMATION keys below, so a lookup has to
// compare whole keys, not prefixes.
inline constexpr std::string_view kAnimation = "VELTO_DRAGNDROP.ANIMATION";
inline constexpr std::string_view kFailAnimation = "VELTO_DRAGNDROP.FAIL_ANIMATION";
inline constexpr std::string_view kTarget = "VELTO_DRAGNDROP.TARGET";
inline constexpr std::string_view kSource = "VELTO_DRAGNDROP.SOURCE";
inline constexpr std::string_view kPath = "VELTO_DRAGNDROP.PATH";

// A separate key from kRotate, although the texts are nearly alike.
inline constexpr std::string_view kRotatable = "VELTO_DRAGNDROP.ROTATABLE";
inline constexpr std::string_view kFlipX = "VELTO_DRAGNDROP.FLIPX";
inline constexpr std::string_view kFlipY = "VELTO_DRAGNDROP.FLIPY";
inline constexpr std::string_view kDir = "VELTO_DRAGNDROP.DIR";
inline constexpr std::string_view kScale = "VELTO_DRAGNDROP.SCALE";
inline constexpr std::string_view kAlpha = "VELTO_DRAGNDROP.ALPHA";
inline constexpr std::string_view kHotSpot = "VELTO_DRAGNDROP.HOTSPOT";
// An underscore joins the parts here, so these keys stand beside kPath and not below it with a
// dot.
inline constexpr std::string_view kPathDraw = "VELTO_DRAGNDROP.PATH_DRAW";
inline constexpr std::string_view kPathWidth = "VELTO_DRAGNDROP.PATH_WIDTH";
inline constexpr std::string_view kPathAlpha = "VELTO_DRAGNDROP.PATH_ALPHA";
inline constexpr std::string_view kPathColor = "VELTO_DRAGNDROP.PATH_COLOR";
// Lies outside the ANIMATION prefix, unlike kAutoPlay.
inline constexpr std::string_view kPlayAnimation = "VELTO_DRAGNDROP.PLAY_ANIMATION";
inline constexpr std::string_view kType = "VELTO_DRAGNDROP.ANIMATION.TYPE";
inline constexpr std::string_view kAutoPlay = "VELTO_DRAGNDROP.ANIMATION.AUTOPLAY";
inline constexpr std::string_view kAutoStop = "VELTO_DRAGNDROP.ANIMATION.AUTOSTOP";
inline constexpr std::string_view kFrames = "VELTO_DRAGNDROP.ANIMATION.FRAMES";
inline constexpr std::string_view kDelay = "VELTO_DRAGNDROP.ANIMATION.DELAY";
inline constexpr std::string_view kRepeat = "VELTO_DRAGNDROP.ANIMATION.REPEAT";
inline constexpr std::string_view kOneWay = "VELTO_DRAGNDROP.ANIMATION.ONEWAY";
inline constexpr std::string_view kUsePath = "VELTO_DRAGNDROP.ANIMATION.USEPATH";
inline constexpr std::string_view kDX0 = "VELTO_DRAGNDROP.ANIMATION.DX0";
inline constexpr std::string_view kDY0 = "VELTO_DRAGNDROP.ANIMATION.DY0";
inline constexpr std::string_view kDX1 = "VELTO_DRAGNDROP.ANIMATION.DX1";
inline constexpr std::string_view kDY1 = "VELTO_DRAGNDROP.ANIMATION.DY1";
inline constexpr std::string_view kR0 = "VELTO_DRAGNDROP.ANIMATION.R0";
inline constexpr std::string_view kR1 = "VELTO_DRAGNDROP.ANIMATION.R1";
inline constexpr std::string_view kS0 = "VELTO_DRAGNDROP.ANIMATION.S0";
inline constexpr std::string_view kS1 = "VELTO_DRAGNDROP.ANIMATION.S1";
inline constexpr std::string_view kA0 = "VELTO_DRAGNDROP.ANIMATION.A0";
inline constexpr std::string_view kA1 = "VELTO_DRAGNDROP.ANIMATION.A1";
inline constexpr std::string_view kInitialHidden = "VELTO_DRAGNDROP.ANIMATION.INITIAL_HIDDEN";
inline constexpr std::string_view kFinalHidden = "VELTO_DRAGNDROP.ANIMATION.FINAL_HIDDEN";
}  // namespace sticker_key

// Whether entry i of the selected page is of the exercise kind ("Drag", "Drop" or "Path").
bool IsExerciseKind(CPDFAnnotList& list, int i, std::string_view kind);
// The first entry of the selected page that is a path whose non-empty identifier is id; -1 when none.
int FindPathById(CPDFAnnotList& list, std::string_view id);
