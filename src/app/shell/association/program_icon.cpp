#include "app/shell/association/program_icon.h"

QByteArray ProgramIconSvg() {
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">
  <path d="M12 4h30l12 12v44H12z" fill="#eff0f1"/>
  <path d="M42 4v12h12z" fill="#bdc3c7"/>
  <path d="M12 4h30l12 12v44H12z" fill="none" stroke="#7f8c8d" stroke-width="1"/>
  <rect x="12" y="48" width="42" height="12" fill="#da4453"/>
  <path d="M26 20v22l18-11z" fill="#3daee9"/>
</svg>
)";
}
