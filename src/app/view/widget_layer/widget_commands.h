#pragma once

// The form-data and quiz commands that the widget layer carries.
namespace widget_command {
inline constexpr int kImportFormData = 33284;
inline constexpr int kExportFormData = 33285;
inline constexpr int kHighlightFields = 33287;
inline constexpr int kCheckAnswers = 33374;
inline constexpr int kClearAnswers = 33375;
inline constexpr int kStoreFormData = 40016;
}  // namespace widget_command
