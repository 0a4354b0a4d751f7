// Texts the tool shows to the operator, in one place so that they stay consistent.
// The system's own texts are used exactly as given; our own additions are Chinese in the same plain style.
#pragma once

namespace velmar::msg {

// ---- Application and main window -------------------------------------------------------------
inline constexpr char kAppTitle[] = "VelmarReader";
inline constexpr char kMainWindowTitle[] = "让数据更安全";
inline constexpr char kDeviceOk[] = "device ok";
inline constexpr char kNoDevice[] = "no device";
inline constexpr char kSelectSeatFailed[] = "选择座子失败";
inline constexpr char kReaderLoadFailed[] = "无法加载读写器";
inline constexpr char kDocumentOpenFailed[] = "无法打开文档";
inline constexpr char kDocumentSaveFailed[] = "无法保存文档";

// ---- Files (shared by every file command) ---------------------------------------------------
inline constexpr char kOpeningFileError[] = "Openning file error";
inline constexpr char kAllocatingFail[] = "Allocating fail";
inline constexpr char kReadingFileError[] = "Reading file error";

// ---- Configuration zone ---------------------------------------------------------------------

// ---- Burn files and verification ------------------------------------------------------------

// ---- Gang programming -----------------------------------------------------------------------

// ---- User zone and fuses --------------------------------------------------------------------

// ---- Authentication demo --------------------------------------------------------------------

}  // namespace velmar::msg
