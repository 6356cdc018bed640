// PLplot, loaded when the first chart is drawn rather than when the
// program starts: `train`, `sweep` and the screens, which draw none, start
// without its libraries (nine of the program's twenty). The code that
// draws includes this header instead of <plplot.h> and calls PLplot by
// its usual names, which this header makes reach the loaded library.
#pragma once

#include <plplot.h>

// The functions the charts call: c_NAME for PLplot's NAME.
// clang-format off
#define ALG_PLPLOT_FUNCTIONS(F) \
  F(pladv) F(plbox) F(plcol0) F(plend) F(plerry) F(plfill) F(plgchr) F(plinit) F(pllegend) \
  F(plline) F(pllsty) F(plmtex) F(plptex) F(plschr) F(plscmap0n) F(plscol0) F(plscolbg) \
  F(plsdev) F(plsfnam) F(plspage) F(plstring) F(plsxax) F(plvpor) F(plwidth) F(plwind)
// clang-format on

namespace alg {

struct PlplotFunctions {
#define ALG_PLPLOT_MEMBER(name) decltype(&::c_##name) c_##name;
  ALG_PLPLOT_FUNCTIONS(ALG_PLPLOT_MEMBER)
#undef ALG_PLPLOT_MEMBER
  decltype(&::plgFileDevs) getFileDevices;
};

// The library's functions; the first call loads it (ALGARISMOS_PLPLOT,
// the name the program was built with), and a library that cannot be
// loaded stops the program with run-time error 1 naming it.
const PlplotFunctions& Plplot();

}  // namespace alg

#undef pladv
#undef plbox
#undef plcol0
#undef plend
#undef plerry
#undef plfill
#undef plgchr
#undef plinit
#undef pllegend
#undef plline
#undef pllsty
#undef plmtex
#undef plptex
#undef plschr
#undef plscmap0n
#undef plscol0
#undef plscolbg
#undef plsdev
#undef plsfnam
#undef plspage
#undef plstring
#undef plsxax
#undef plvpor
#undef plwidth
#undef plwind
#define pladv ::alg::Plplot().c_pladv
#define plbox ::alg::Plplot().c_plbox
#define plcol0 ::alg::Plplot().c_plcol0
#define plend ::alg::Plplot().c_plend
#define plerry ::alg::Plplot().c_plerry
#define plfill ::alg::Plplot().c_plfill
#define plgchr ::alg::Plplot().c_plgchr
#define plinit ::alg::Plplot().c_plinit
#define pllegend ::alg::Plplot().c_pllegend
#define plline ::alg::Plplot().c_plline
#define pllsty ::alg::Plplot().c_pllsty
#define plmtex ::alg::Plplot().c_plmtex
#define plptex ::alg::Plplot().c_plptex
#define plschr ::alg::Plplot().c_plschr
#define plscmap0n ::alg::Plplot().c_plscmap0n
#define plscol0 ::alg::Plplot().c_plscol0
#define plscolbg ::alg::Plplot().c_plscolbg
#define plsdev ::alg::Plplot().c_plsdev
#define plsfnam ::alg::Plplot().c_plsfnam
#define plspage ::alg::Plplot().c_plspage
#define plstring ::alg::Plplot().c_plstring
#define plsxax ::alg::Plplot().c_plsxax
#define plvpor ::alg::Plplot().c_plvpor
#define plwidth ::alg::Plplot().c_plwidth
#define plwind ::alg::Plplot().c_plwind
#define plgFileDevs ::alg::Plplot().getFileDevices
