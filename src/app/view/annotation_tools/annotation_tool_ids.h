#pragma once

// The commands that choose the annotation creation tools; each tool carries its command's id, except the
// redaction tool, whose command is kRedactCommand.
namespace annotation_tool {
inline constexpr int kHighlight = 32936;
inline constexpr int kStickyNote = 32942;
inline constexpr int kLine = 32943;
inline constexpr int kInk = 32944;
inline constexpr int kUnderline = 33187;
inline constexpr int kRectangle = 33188;
inline constexpr int kEllipse = 33189;
inline constexpr int kStrikeOut = 33294;
inline constexpr int kTextBox = 33295;
inline constexpr int kTypewriter = 33352;
inline constexpr int kRedactCommand = 33357;
inline constexpr int kRedact = 33361;
inline constexpr int kStamp = 33376;
inline constexpr int kFileAttach = 33380;
}  // namespace annotation_tool

// The cursors of the program's resources that the creation tools show, by resource id.
namespace annotation_cursor {
inline constexpr int kHighlight = 203;
inline constexpr int kStickyNote = 204;
inline constexpr int kLine = 205;
inline constexpr int kInk = 206;
inline constexpr int kTextMark = 216;
inline constexpr int kRectangle = 217;
inline constexpr int kEllipse = 218;
inline constexpr int kTextBox = 30989;
// Shown while a drawing tool handles a press.
inline constexpr int kDrawing = 30990;
inline constexpr int kTypewriter = 30991;
}  // namespace annotation_cursor
