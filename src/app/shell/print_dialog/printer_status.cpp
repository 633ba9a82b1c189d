/*
 * Turns a printer's state into the text of the dialog's status field. PrinterStatusWord reduces
 * Qt's state to a bit word, and the text functions expand such a word through the table above
 * them, which knows far more states than Qt reports.
 */
#include "app/shell/print_dialog/printer_status.h"

#include <QPrinterInfo>
#include <QStringList>

#include "app/shell/print_dialog/print_texts.h"

namespace {

struct State {
  std::uint32_t bit;
  int textId;
  const char* korean;  // the text when the string table has none
};

// The order in which the states are listed.
constexpr State kStates[] = {
    {0x200, 4001, "사용 중"},
    {0x400000, 4002, "덮개 열림"},
    {0x2, 4003, "오류"},
    {0x8000, 4004, "초기화 중"},
    {0x100, 4005, "입출력 중"},
    {0x20, 4006, "수동 공급"},
    {0x40000, 4007, "토너 없음"},
    {0x1000, 4008, "사용할 수 없음"},
    {0x80, 4009, "오프라인"},
    {0x200000, 4010, "메모리 부족"},
    {0x800, 4011, "출력함 가득 참"},
    {0x80000, 4012, "페이지 건너뜀"},
    {0x8, 4013, "용지 걸림"},
    {0x10, 4014, "용지 없음"},
    {0x40, 4015, "용지 문제"},
    {0x1, 4016, "일시 중지"},
    {0x4, 4017, "삭제 대기 중"},
    {0x1000000, 4018, "절전 모드"},
    {0x400, 4019, "인쇄 중"},
    {0x4000, 4020, "처리 중"},
    {0x800000, 4021, "알 수 없는 서버"},
    {0x20000, 4022, "토너 부족"},
    {0x100000, 4023, "사용자 조치 필요"},
    {0x2000, 4024, "대기 중"},
    {0x10000, 4025, "예열 중"},
};

}  // namespace

// Several bits may be set at once. 0x12 holds 0x10 and 0x2 and lists the texts 4003 and 4014 in
// table order, joined by a semicolon; a bit without a table row adds nothing.
QString GetPrinterStatusText(std::uint32_t status) {
  if (status == 0) return PrintText(print_text::kPrinterReady, "준비");
  QStringList states;
  for (const State& state : kStates) {
    if (status & state.bit) states << PrintText(state.textId, state.korean);
  }
  return states.join(';');
}

QString PrinterStatusLine(std::uint32_t status, int jobs) {
  QString line = GetPrinterStatusText(status);
  // A ready printer shows its state alone, so the job count is dropped when the status is 0.
  if (status != 0) {
    line += "; " + FormatPrintText(PrintText(print_text::kDocumentCount, "%d Documents"), {double(jobs)});
  }
  return line;
}

std::uint32_t PrinterStatusWord(const QPrinterInfo& printer) {
  switch (printer.state()) {
    case QPrinter::Active:
      return printer_status::kPrinting;
    case QPrinter::Aborted:
    case QPrinter::Error:
      return printer_status::kError;
    // An idle printer maps to 0, which GetPrinterStatusText shows as ready.
    default:
      return 0;
  }
}
