// The PostScript procedures that an EPS print carries: the ball procedures of its quality and the
// common drawing, line and font procedures that every statement calls.
#include "print/PrintProlog.h"

#include "export/ExportText.h"
#include "print/korvixPrint.h"

#include <string>

namespace {

const char* const kGcirc[] = {
    "%%Gcirc makes the nice shaded balls\n",
    "/Gcirc {\n/initoffset 0.3 def\n",
    "/maxoffset 0.25 def\n/minradscale 0.2 def\n",
    "/lightang 150 def\n/numcirc 100 def\n/rv 6 index def\n",
    "/gv 5 index def\n/bv 4 index def\n/xp 3 index def\n/yp 2 index def\n/radv 1 index def\n",
    "/rvd 1. rv sub numcirc 1 add div def\n/gvd 1. gv sub numcirc 1 add div def\n/bvd 1. bv sub numcirc 1 add div def\n",
    "/radvd radv radv minradscale mul sub numcirc div def\n",
    "/xpd radv maxoffset mul lightang cos mul numcirc div def\n",
    "/ypd radv maxoffset mul lightang sin mul numcirc div def\n",
    "/sxp xp initoffset radv mul lightang cos mul add def\n",
    "/syp yp initoffset radv mul lightang sin mul add def\n",
    "rv gv bv setrgbcolor xp yp radv 0 360 arc fill\n",
    "gsave\nnewpath xp yp radv 0 360 arc clip\nnewpath\n/inc 0 def\n",
    "1 1 numcirc 1 sub {\npop \n/inc 1 inc add def\nnewpath\n",
    "rv rvd inc mul add gv gvd inc mul add bv bvd inc mul add setrgbcolor \n",
    "sxp xpd inc mul add syp ypd inc mul add \nradv radvd inc mul sub\n0 360 arc fill\n",
    "} for\ngrestore\npop pop pop pop pop pop\n} def\n1 1 scale\n\n",
};

// The grey balls: a white disc, a grey centre (none for CIRC0), the outline in the ball colour.
std::string GreyBalls()
{
    std::string out = "%%CIRC0-X are simple b&w balls with different greys\n";
    out += "/CIRC0 { stroke 1 setgray 2 index 2 index 2 index 1.02 mul 0 360 arc closepath fill stroke  0 360 arc "
           "setrgbcolor stroke} def\n";
    for (int i = 1; i <= 20; ++i) {
        const char* grey = i == 1 ? "0.9" : i == 2 ? "0.5" : "0.1";
        out += "/CIRC" + std::to_string(i) +
               " { stroke 1 setgray 2 index 2 index 2 index 1.02 mul 0 360 arc closepath fill stroke  2 index 2 index "
               "2 index 0.99 mul 0 360 arc " +
               grey + " setgray fill stroke 0 360 arc setrgbcolor stroke} def\n";
    }
    return out;
}

// `body` with `insert` put right after the first occurrence of `after`.
std::string With(const std::string& body, const std::string& after, const std::string& insert)
{
    const size_t at = body.find(after);
    return at == std::string::npos ? body : body.substr(0, at + after.size()) + insert + body.substr(at + after.size());
}

std::string Def(const std::string& name, const std::string& body) { return "/" + name + " {" + body + "} def\n"; }

std::string Common()
{
    std::string out;
    out += Def("LT", "lineto") + Def("MT", "moveto") + Def("ST", "stroke") + Def("SG", "setgray") +
           Def("SC", "setrgbcolor");
    out += Def("SCN", "3 index 3 index mul 4 index 3 index mul 5 index 3 index mul setrgbcolor pop pop pop pop");
    out += Def("PT1F", "SC MT LT LT fill ST 0. 0. 0. SC");
    out += Def("PT1", "SC  MT LT LT ST 0. 0. 0. SC");
    out += Def("PT1BF", "SG  MT LT LT fill ST 0. 0. 0. SC");
    out += Def("PT1B", "SG  MT LT LT ST 0. 0. 0. SC");
    out += Def("PA1", "SCN MT LT LT ST 0. 0. 0. SC");
    out += Def("PA1F", "SCN 5 index 5 index MT LT LT LT fill ST 0. 0. 0. SC");
    out += Def("PA2", "SCN MT LT LT LT ST 0. 0. 0. SC");
    out += Def("PA2F", "SCN 7 index 7 index MT LT LT LT LT fill ST 0. 0. 0. SC");
    out += Def("PT2F", "SCN 5 index 5 index MT LT LT LT fill ST 0. 0. 0. SC");
    out += Def("PT2", "SC MT LT LT LT ST 0. 0. 0. SC");
    out += Def("PT2BF", "SG MT LT LT LT fill ST 0. 0. 0. SC");
    out += Def("PT2B", "SG MT LT LT LT ST 0. 0. 0. SC");

    out += "%% HB the normal bond line...\n";
    const std::string hb = "ST gsave gsave currentlinewidth mul 0 index 1.1 mul setlinewidth 1 SG 5 index 5 index MT 7 "
                           "index 7 index LT ST grestore setlinewidth SC MT LT ST grestore";
    out += Def("HB", hb) + Def("HBSTART", With(hb, "1.1 mul setlinewidth ", "1 setlinecap ")) +
           Def("HBMID", With(hb, "1.1 mul setlinewidth ", "0 setlinecap ")) + Def("HBEND", hb);
    out += Def("SSC", "ST SC");

    out += "%% GB the lattice line of the unit cell...\n";
    const std::string gb = "ST gsave currentlinewidth 7 mul setlinewidth 0. 0. 0. SC 1 SG 3 index 3 index 3 index 3 "
                           "index MT LT ST grestore gsave currentlinewidth 5 mul setlinewidth 0. 0. 0. SC MT LT ST "
                           "grestore";
    out += Def("GB", gb) + Def("GBSTART", gb) + Def("GBMID", With(gb, "7 mul setlinewidth ", "0 setlinecap ")) +
           Def("GBEND", gb);
    const std::string gbs = "ST gsave currentlinewidth 1 mul setlinewidth 1 SG 3 index 3 index 3 index 3 index MT LT ST "
                            "grestore gsave currentlinewidth 5 mul setlinewidth MT LT ST grestore";
    auto widened = [&](const char* factor) {
        std::string s = gbs;
        const std::string from = "currentlinewidth 1 mul";
        s.replace(s.find(from), from.size(), std::string("currentlinewidth ") + factor + " mul");
        return s;
    };
    out += Def("GBS", gbs) + Def("GBE", widened("3")) + Def("GBSE", widened("5"));

    out += "%% BL...\n";
    const std::string bl = "ST gsave currentlinewidth mul setlinewidth 1 SG 4 index 4 index MT 6 index 6 index LT ST "
                           "grestore gsave SC MT LT ST grestore ";
    out += Def("BL", bl) + Def("BLS", With(bl, "gsave ", "0 setlinecap ")) +
           Def("BLM", With(bl, "gsave ", "0 setlinecap ")) + Def("BLE", bl);
    const std::string db = "ST gsave currentlinewidth 1 index 1.8 mul mul setlinewidth 1 SG 7 index 7 index 7 index 7 "
                           "index MT LT ST grestore gsave currentlinewidth mul setlinewidth SC MT LT ST grestore";
    out += Def("DB", db) + Def("DBS", With(db, "gsave ", "0 setlinecap ")) +
           Def("DBM", With(db, "gsave ", "0 setlinecap ")) + Def("DBE", db);
    std::string fdb = db;
    fdb.replace(fdb.find("1.8"), 3, "1.2");
    out += Def("FDB", fdb) + Def("FDBS", With(fdb, "gsave ", "1 setlinecap ")) +
           Def("FDBM", With(fdb, "gsave ", "0 setlinecap ")) + Def("FDBE", With(fdb, "gsave ", "0 setlinecap "));
    const std::string cb = "ST gsave currentlinewidth mul setlinewidth 1 SG MT LT ST grestore";
    out += Def("CB", cb);
    for (const char* name : {"CBS", "CBM", "CBE"}) out += Def(name, With(cb, "gsave ", "0 setlinecap "));

    static const struct {
        const char* name;
        const char* font;
        bool coloured;
    } kFonts[] = {
        {"FHBO", "Helvetica-BoldOblique", false}, {"FHO", "Helvetica-Oblique", true},
        {"FHB", "Helvetica-Bold", false},         {"FH", "Helvetica", true},
        {"FTBO", "Times-BoldItalic", false},      {"FTO", "Times-Italic", true},
        {"FTB", "Times-Bold", false},             {"FT", "Times-Roman", true},
        {"FP", "Palatino", true},                 {"FCBO", "Courier-BoldOblique", false},
        {"FCO", "Courier-Oblique", true},         {"FCB", "Courier-Bold", false},
        {"FC", "Courier", true},                  {"FS", "Symbol", true},
    };
    for (const auto& f : kFonts)
        out += Def(f.name, std::string("(") + f.font + ") findfont 1 index 24 mul scalefont setfont " +
                               (f.coloured ? "pop SC" : "0 SG"));
    out += Def("PARC", "MT arc") + Def("LH", "FH MT show ST") + Def("LHB", "FHB pop MT show ST") +
           Def("LS", "FS MT show ST");

    // The faces of the drawing: the first corner, then the steps to the other corners from the
    // last to the second (the second's on top), then the shade and colour or the grey.
    out += "%% PR faces: x y, the steps to the corners, shade and colour...\n";
    const std::string tri = "5 index 5 index MT rlineto rlineto pop pop ";
    const std::string quad = "7 index 7 index MT rlineto rlineto rlineto pop pop ";
    out += Def("PR1F", "SCN " + tri + "closepath fill 0. 0. 0. SC") + Def("PR1", "SCN " + tri + "ST 0. 0. 0. SC");
    out += Def("PR2F", "SCN " + quad + "closepath fill 0. 0. 0. SC") + Def("PR2", "SCN " + quad + "ST 0. 0. 0. SC");
    out += Def("PR1BF", "SG " + tri + "closepath fill 0. 0. 0. SC") + Def("PR1B", "SG " + tri + "ST 0. 0. 0. SC");
    out += Def("PR2BF", "SG " + quad + "closepath fill 0. 0. 0. SC") + Def("PR2B", "SG " + quad + "ST 0. 0. 0. SC");
    // Outlines of more corners: the number of steps stands before the shade.
    const std::string any = "dup 2 mul 2 add index 1 index 2 mul 2 add index MT {rlineto} repeat pop pop closepath fill";
    out += Def("PRNF", "SCN " + any + " 0. 0. 0. SC") + Def("PRNBF", "SG " + any + " 0. 0. 0. SC");
    // A ball's patches as the print cuts them: a string of 12n rings by 8n sectors of shades in
    // hundredths (255: not drawn here), then the centre, radius, segment factor n and colour.
    out += "/PBD 64 dict def\n";
    // A corner of a patch (angles t p to x y), and the same to a tenth of a unit as the other
    // faces are written.
    out += Def("PBQ", "exch dup sin 3 -1 roll cos mul rr mul cx add exch cos rr mul cy add");
    out += Def("PBP", "PBQ 10 mul round 10 div exch 10 mul round 10 div exch");
    // A point a b of the bilinear map of the patch corners x0 y0 ... x3 y3, to a tenth.
    out += Def("PBL", "/pb exch def /pa exch def x0 x1 x0 sub pa mul add x3 x0 sub pb mul add x2 x3 sub x1 sub x0 add "
                      "pa mul pb mul add 10 mul round 10 div y0 y1 y0 sub pa mul add y3 y0 sub pb mul add y2 y3 sub y1 "
                      "sub y0 add pa mul pb mul add 10 mul round 10 div");
    // The rings and sectors are taken from both ends towards the middle, so that of two patches
    // sharing an edge the nearer is drawn last, as the depth order draws them.
    out += Def("PBALL",
               "PBD begin /bb exch def /bg exch def /br exch def /nn exch def /rr exch def /cy exch def /cx exch "
               "def /codes exch def /nr nn 12 mul def /ns nn 8 mul def /dt 180 nr div def /dp 180 ns div def 0 1 nr 1 "
               "sub {dup 2 mod 0 eq {2 idiv} {2 idiv nr 1 sub exch sub} ifelse /i exch def 0 1 ns 1 sub {dup 2 mod 0 "
               "eq {2 idiv} {2 idiv ns 1 sub exch sub} ifelse /j exch def codes i ns mul j add get dup 255 ne {100 div "
               "dup br mul 1 index bg mul 2 index bb mul setrgbcolor pop i dt mul j dp mul PBP MT i 1 add dt mul j dp "
               "mul PBP LT i 1 add dt mul j 1 add dp mul PBP LT i dt mul j 1 add dp mul PBP LT closepath fill} {pop} "
               "ifelse} for} for 0. 0. 0. SC end");
    // A square a0 b0 of side d of the patch whose corners x0 y0 ... x3 y3 are set, filled.
    out += Def("PBS", "/d exch def /b0 exch def /a0 exch def a0 b0 PBL MT a0 d add b0 PBL LT a0 d add b0 d add PBL LT "
                      "a0 b0 d add PBL LT closepath fill");
    // The parts of the square a0 b0 of side d that was split into sf x sf: two bits for each in
    // split order from the string's place pos on (0 none, 1 drawn whole, 2 split further, its own
    // parts following depth first). The square stays on the operand stack while its parts are
    // drawn.
    out += Def("PBN", "sf div pos /pos pos sf sf mul 3 add 4 idiv add def 0 1 sf sf mul 1 sub {codes 2 index 2 index 4 "
                      "idiv add get 1 index 4 mod 2 mul 6 sub bitshift 3 and dup 0 ne {5 index 2 index sf idiv 5 index "
                      "mul add 5 index 3 index sf mod 6 index mul add 5 index 3 index 1 eq {PBS} {PBN} ifelse} if pop "
                      "pop} for pop pop pop pop");
    // Some of the patches: for each, its number (two bytes) and shade; a shade of 128 or more
    // (128 added) is followed by the parts of the patch that are drawn.
    out += Def("PBALLI",
               "PBD begin /bb exch def /bg exch def /br exch def /nn exch def /rr exch def /cy exch def /cx exch "
               "def /codes exch def /ns nn 8 mul def /dt 180 nn 12 mul div def /dp 180 ns div def /pos 0 def {pos codes "
               "length ge {exit} if codes pos get 256 mul codes pos 1 add get add dup ns idiv /i exch def ns mod /j "
               "exch def codes pos 2 add get /pos pos 3 add def dup 127 and 100 div dup br mul 1 index bg mul 2 index "
               "bb mul setrgbcolor pop i dt mul j dp mul PBQ /y0 exch def /x0 exch def i 1 add dt mul j dp mul PBQ /y1 "
               "exch def /x1 exch def i 1 add dt mul j 1 add dp mul PBQ /y2 exch def /x2 exch def i dt mul j 1 add dp "
               "mul PBQ /y3 exch def /x3 exch def 128 ge {0 0 1 PBN} {0 0 1 PBS} ifelse} loop 0. 0. 0. SC end");
    // A tube's side: its pieces (for each its rim and length piece and shade, given as a ball's
    // patches are), then its cut: A s T U V (a corner of length piece g at rim angle a is
    // A + g s + T + cos(a) U + sin(a) V), m rim pieces a half turn, n length pieces, and the
    // colours of the two halves.
    out += Def("PTQ", "/an exch def /gg exch def ax gg sx mul add tx add an cos ux mul add an sin vx mul add ay gg sy "
                      "mul add ty add an cos uy mul add an sin vy mul add");
    out += Def("PTUBE",
               "PBD begin /b2 exch def /g2 exch def /r2 exch def /b1 exch def /g1 exch def /r1 exch def "
               "/nn exch def /mm exch def /vy exch def /vx exch def /uy exch def /ux exch def /ty exch def /tx "
               "exch def /sy exch def /sx exch def /ay exch def /ax exch def /codes exch def /pos 0 def {pos codes length ge {exit} if "
               "/ri codes pos get def /gi codes pos 1 add get def codes pos 2 add get /pos pos 3 add def dup 127 and "
               "100 div gi nn 2 idiv lt {r1 g1 b1} {r2 g2 b2} ifelse SCN /aa ri 180 mul mm div 180 sub def /ab aa 180 "
               "mm div add def gi aa PTQ /y0 exch def /x0 exch def gi ab PTQ /y1 exch def /x1 exch def gi 1 add ab "
               "PTQ /y2 exch def /x2 exch def gi 1 add aa PTQ /y3 exch def /x3 exch def 128 ge {0 0 1 PBN} {0 0 1 "
               "PBS} ifelse} loop 0. 0. 0. SC end");
    return out;
}

}  // namespace

std::string kxPrintBallProcedures(int quality, const double sliceCell[9])
{
    std::string out;
    switch (quality) {
    case PRINT_HIGH_EPS:
        out = "1 1 scale\n\n";
        for (const char* piece : kGcirc) out += piece;
        out += "%% PSLICE makes generic squares for slice-printing...\n%% Slice Generation Code v1.0.0\n";
        out += kxFormatC("/PSLICE {gsave translate newpath 0 0 moveto %.3f %.3f lineto %.3f %.3f lineto %.3f %.3f  "
                         "lineto closepath setrgbcolor fill grestore} def\n",
                         100 * sliceCell[0], 100 * sliceCell[1], 100 * sliceCell[3], 100 * sliceCell[4],
                         100 * sliceCell[6], 100 * sliceCell[7]);
        break;
    case PRINT_BW_EPS:
        out = GreyBalls();
        out += "%% PSLICE makes generic squares for slice-printing...\n"
               "%% Slice Generation Code v0.0.1 CAUTION: NOT YET WORKING\n";
        break;
    case PRINT_LOW_EPS:
        out = "1 1 scale\n\n";
        out += "/LCIRC { stroke 1 setgray 2 index 2 index 2 index 1.02 mul 0 360 arc closepath fill stroke  0 360 arc "
               "setrgbcolor fill stroke} def\n";
        out += "%% PSLICE makes generic squares for slice-printing...\n"
               "%% Slice Generation Code v0.0.2 CAUTION: NOT YET WORKING CORRECTLY\n";
        break;
    default:
        break;
    }
    return out;
}

std::string kxPrintCommonProcedures() { return Common(); }
