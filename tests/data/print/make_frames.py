#!/usr/bin/env python3
"""Writes the expected opening of an EPS print of each quality (header, ball procedures, common
procedures, colour definitions, page transform) for the three-atom scene of the print tests, from
the procedure texts and the page arithmetic written out here by hand.

The scene: carbon atoms at (0, 0, 0.2), (1, 0, 0.1) and (2, 0, 0) A, reduced radii (0.3 A each),
own colours red, green and blue, numbered 1 to 3, segment factor 1, perspective off. The nearest
atom is collected first, so the colour definitions come in atom order.

    python3 make_frames.py   (writes frame_high.eps, frame_bw.eps, frame_low.eps here)
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))

GCIRC = [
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
]


def high():
    out = "1 1 scale\n\n" + "".join(GCIRC)
    out += "%% PSLICE makes generic squares for slice-printing...\n"
    out += "%% Slice Generation Code v1.0.0\n"
    # No slice is printed: the three corner vectors stay zero.
    out += ("/PSLICE {gsave translate newpath 0 0 moveto 0.000 0.000 lineto 0.000 0.000 lineto 0.000 0.000  "
            "lineto closepath setrgbcolor fill grestore} def\n")
    return out


def bw():
    out = "%%CIRC0-X are simple b&w balls with different greys\n"
    out += ("/CIRC0 { stroke 1 setgray 2 index 2 index 2 index 1.02 mul 0 360 arc closepath fill stroke  "
            "0 360 arc setrgbcolor stroke} def\n")
    circ1 = ("/CIRC1 { stroke 1 setgray 2 index 2 index 2 index 1.02 mul 0 360 arc closepath fill stroke  "
             "2 index 2 index 2 index 0.99 mul 0 360 arc 0.9 setgray fill stroke 0 360 arc setrgbcolor stroke} def\n")
    out += circ1
    out += circ1.replace("CIRC1", "CIRC2").replace("0.9 setgray", "0.5 setgray")
    for i in range(3, 21):
        out += circ1.replace("CIRC1", "CIRC%d" % i).replace("0.9 setgray", "0.1 setgray")
    out += "%% PSLICE makes generic squares for slice-printing...\n"
    out += "%% Slice Generation Code v0.0.1 CAUTION: NOT YET WORKING\n"
    return out


def low():
    out = "1 1 scale\n\n"
    out += ("/LCIRC { stroke 1 setgray 2 index 2 index 2 index 1.02 mul 0 360 arc closepath fill stroke  "
            "0 360 arc setrgbcolor fill stroke} def\n")
    out += "%% PSLICE makes generic squares for slice-printing...\n"
    out += "%% Slice Generation Code v0.0.2 CAUTION: NOT YET WORKING CORRECTLY\n"
    return out


def common():
    d = lambda name, body: "/%s {%s} def\n" % (name, body)
    out = d("LT", "lineto") + d("MT", "moveto") + d("ST", "stroke") + d("SG", "setgray") + d("SC", "setrgbcolor")
    out += d("SCN", "3 index 3 index mul 4 index 3 index mul 5 index 3 index mul setrgbcolor pop pop pop pop")
    out += d("PT1F", "SC MT LT LT fill ST 0. 0. 0. SC")
    out += d("PT1", "SC  MT LT LT ST 0. 0. 0. SC")
    out += d("PT1BF", "SG  MT LT LT fill ST 0. 0. 0. SC")
    out += d("PT1B", "SG  MT LT LT ST 0. 0. 0. SC")
    out += d("PA1", "SCN MT LT LT ST 0. 0. 0. SC")
    out += d("PA1F", "SCN 5 index 5 index MT LT LT LT fill ST 0. 0. 0. SC")
    out += d("PA2", "SCN MT LT LT LT ST 0. 0. 0. SC")
    out += d("PA2F", "SCN 7 index 7 index MT LT LT LT LT fill ST 0. 0. 0. SC")
    out += d("PT2F", "SCN 5 index 5 index MT LT LT LT fill ST 0. 0. 0. SC")
    out += d("PT2", "SC MT LT LT LT ST 0. 0. 0. SC")
    out += d("PT2BF", "SG MT LT LT LT fill ST 0. 0. 0. SC")
    out += d("PT2B", "SG MT LT LT LT ST 0. 0. 0. SC")
    out += "%% HB the normal bond line...\n"
    hb = ("ST gsave gsave currentlinewidth mul 0 index 1.1 mul setlinewidth 1 SG 5 index 5 index MT 7 index 7 index "
          "LT ST grestore setlinewidth SC MT LT ST grestore")
    after = "1.1 mul setlinewidth "
    out += d("HB", hb) + d("HBSTART", hb.replace(after, after + "1 setlinecap ", 1))
    out += d("HBMID", hb.replace(after, after + "0 setlinecap ", 1)) + d("HBEND", hb)
    out += d("SSC", "ST SC")
    out += "%% GB the lattice line of the unit cell...\n"
    gb = ("ST gsave currentlinewidth 7 mul setlinewidth 0. 0. 0. SC 1 SG 3 index 3 index 3 index 3 index MT LT ST "
          "grestore gsave currentlinewidth 5 mul setlinewidth 0. 0. 0. SC MT LT ST grestore")
    out += d("GB", gb) + d("GBSTART", gb)
    out += d("GBMID", gb.replace("7 mul setlinewidth ", "7 mul setlinewidth 0 setlinecap ", 1)) + d("GBEND", gb)
    gbs = ("ST gsave currentlinewidth 1 mul setlinewidth 1 SG 3 index 3 index 3 index 3 index MT LT ST grestore "
           "gsave currentlinewidth 5 mul setlinewidth MT LT ST grestore")
    out += d("GBS", gbs)
    out += d("GBE", gbs.replace("currentlinewidth 1 mul", "currentlinewidth 3 mul"))
    out += d("GBSE", gbs.replace("currentlinewidth 1 mul", "currentlinewidth 5 mul"))
    out += "%% BL...\n"
    bl = ("ST gsave currentlinewidth mul setlinewidth 1 SG 4 index 4 index MT 6 index 6 index LT ST grestore "
          "gsave SC MT LT ST grestore ")
    butt = lambda body, cap: body.replace("gsave ", "gsave " + cap + " setlinecap ", 1)
    out += d("BL", bl) + d("BLS", butt(bl, "0")) + d("BLM", butt(bl, "0")) + d("BLE", bl)
    db = ("ST gsave currentlinewidth 1 index 1.8 mul mul setlinewidth 1 SG 7 index 7 index 7 index 7 index MT LT ST "
          "grestore gsave currentlinewidth mul setlinewidth SC MT LT ST grestore")
    out += d("DB", db) + d("DBS", butt(db, "0")) + d("DBM", butt(db, "0")) + d("DBE", db)
    fdb = db.replace("1.8", "1.2")
    out += d("FDB", fdb) + d("FDBS", butt(fdb, "1")) + d("FDBM", butt(fdb, "0")) + d("FDBE", butt(fdb, "0"))
    cb = "ST gsave currentlinewidth mul setlinewidth 1 SG MT LT ST grestore"
    out += d("CB", cb) + d("CBS", butt(cb, "0")) + d("CBM", butt(cb, "0")) + d("CBE", butt(cb, "0"))
    fonts = [("FHBO", "Helvetica-BoldOblique", "0 SG"), ("FHO", "Helvetica-Oblique", "pop SC"),
             ("FHB", "Helvetica-Bold", "0 SG"), ("FH", "Helvetica", "pop SC"),
             ("FTBO", "Times-BoldItalic", "0 SG"), ("FTO", "Times-Italic", "pop SC"),
             ("FTB", "Times-Bold", "0 SG"), ("FT", "Times-Roman", "pop SC"), ("FP", "Palatino", "pop SC"),
             ("FCBO", "Courier-BoldOblique", "0 SG"), ("FCO", "Courier-Oblique", "pop SC"),
             ("FCB", "Courier-Bold", "0 SG"), ("FC", "Courier", "pop SC"), ("FS", "Symbol", "pop SC")]
    for name, font, end in fonts:
        out += d(name, "(%s) findfont 1 index 24 mul scalefont setfont %s" % (font, end))
    out += d("PARC", "MT arc") + d("LH", "FH MT show ST") + d("LHB", "FHB pop MT show ST") + d("LS", "FS MT show ST")

    # The faces, balls and tubes of the drawing in short statements.
    out += "%% PR faces: x y, the steps to the corners, shade and colour...\n"
    tri = "5 index 5 index MT rlineto rlineto pop pop "
    quad = "7 index 7 index MT rlineto rlineto rlineto pop pop "
    out += d("PR1F", "SCN " + tri + "closepath fill 0. 0. 0. SC") + d("PR1", "SCN " + tri + "ST 0. 0. 0. SC")
    out += d("PR2F", "SCN " + quad + "closepath fill 0. 0. 0. SC") + d("PR2", "SCN " + quad + "ST 0. 0. 0. SC")
    out += d("PR1BF", "SG " + tri + "closepath fill 0. 0. 0. SC") + d("PR1B", "SG " + tri + "ST 0. 0. 0. SC")
    out += d("PR2BF", "SG " + quad + "closepath fill 0. 0. 0. SC") + d("PR2B", "SG " + quad + "ST 0. 0. 0. SC")
    anyn = "dup 2 mul 2 add index 1 index 2 mul 2 add index MT {rlineto} repeat pop pop closepath fill"
    out += d("PRNF", "SCN " + anyn + " 0. 0. 0. SC") + d("PRNBF", "SG " + anyn + " 0. 0. 0. SC")
    out += "/PBD 64 dict def\n"
    out += d("PBQ", "exch dup sin 3 -1 roll cos mul rr mul cx add exch cos rr mul cy add")
    out += d("PBP", "PBQ 10 mul round 10 div exch 10 mul round 10 div exch")
    out += d("PBL", "/pb exch def /pa exch def x0 x1 x0 sub pa mul add x3 x0 sub pb mul add x2 x3 sub x1 sub x0 add "
                      "pa mul pb mul add 10 mul round 10 div y0 y1 y0 sub pa mul add y3 y0 sub pb mul add y2 y3 sub y1 "
                      "sub y0 add pa mul pb mul add 10 mul round 10 div")
    out += d("PBALL",
               "PBD begin /bb exch def /bg exch def /br exch def /nn exch def /rr exch def /cy exch def /cx exch "
               "def /codes exch def /nr nn 12 mul def /ns nn 8 mul def /dt 180 nr div def /dp 180 ns div def 0 1 nr 1 "
               "sub {dup 2 mod 0 eq {2 idiv} {2 idiv nr 1 sub exch sub} ifelse /i exch def 0 1 ns 1 sub {dup 2 mod 0 "
               "eq {2 idiv} {2 idiv ns 1 sub exch sub} ifelse /j exch def codes i ns mul j add get dup 255 ne {100 div "
               "dup br mul 1 index bg mul 2 index bb mul setrgbcolor pop i dt mul j dp mul PBP MT i 1 add dt mul j dp "
               "mul PBP LT i 1 add dt mul j 1 add dp mul PBP LT i dt mul j 1 add dp mul PBP LT closepath fill} {pop} "
               "ifelse} for} for 0. 0. 0. SC end")
    # A square of a patch, and the parts of a split square read from the string (two bits each).
    out += d("PBS", "/d exch def /b0 exch def /a0 exch def a0 b0 PBL MT a0 d add b0 PBL LT a0 d add b0 d add PBL LT "
                      "a0 b0 d add PBL LT closepath fill")
    out += d("PBN", "sf div pos /pos pos sf sf mul 3 add 4 idiv add def 0 1 sf sf mul 1 sub {codes 2 index 2 index 4 "
                      "idiv add get 1 index 4 mod 2 mul 6 sub bitshift 3 and dup 0 ne {5 index 2 index sf idiv 5 index "
                      "mul add 5 index 3 index sf mod 6 index mul add 5 index 3 index 1 eq {PBS} {PBN} ifelse} if pop "
                      "pop} for pop pop pop pop")
    out += d("PBALLI",
               "PBD begin /bb exch def /bg exch def /br exch def /nn exch def /rr exch def /cy exch def /cx exch "
               "def /codes exch def /ns nn 8 mul def /dt 180 nn 12 mul div def /dp 180 ns div def /pos 0 def {pos codes "
               "length ge {exit} if codes pos get 256 mul codes pos 1 add get add dup ns idiv /i exch def ns mod /j "
               "exch def codes pos 2 add get /pos pos 3 add def dup 127 and 100 div dup br mul 1 index bg mul 2 index "
               "bb mul setrgbcolor pop i dt mul j dp mul PBQ /y0 exch def /x0 exch def i 1 add dt mul j dp mul PBQ /y1 "
               "exch def /x1 exch def i 1 add dt mul j 1 add dp mul PBQ /y2 exch def /x2 exch def i dt mul j 1 add dp "
               "mul PBQ /y3 exch def /x3 exch def 128 ge {0 0 1 PBN} {0 0 1 PBS} ifelse} loop 0. 0. 0. SC end")
    out += d("PTQ", "/an exch def /gg exch def ax gg sx mul add tx add an cos ux mul add an sin vx mul add ay gg sy "
                      "mul add ty add an cos uy mul add an sin vy mul add")
    out += d("PTUBE",
               "PBD begin /b2 exch def /g2 exch def /r2 exch def /b1 exch def /g1 exch def /r1 exch def "
               "/nn exch def /mm exch def /vy exch def /vx exch def /uy exch def /ux exch def /ty exch def /tx "
               "exch def /sy exch def /sx exch def /ay exch def /ax exch def /codes exch def /pos 0 def {pos codes length ge {exit} if "
               "/ri codes pos get def /gi codes pos 1 add get def codes pos 2 add get /pos pos 3 add def dup 127 and "
               "100 div gi nn 2 idiv lt {r1 g1 b1} {r2 g2 b2} ifelse SCN /aa ri 180 mul mm div 180 sub def /ab aa 180 "
               "mm div add def gi aa PTQ /y0 exch def /x0 exch def gi ab PTQ /y1 exch def /x1 exch def gi 1 add ab "
               "PTQ /y2 exch def /x2 exch def gi 1 add aa PTQ /y3 exch def /x3 exch def 128 ge {0 0 1 PBN} {0 0 1 "
               "PBS} ifelse} loop 0. 0. 0. SC end")
    return out


def frame(balls):
    # The patches of balls and tubes are ASCII85 strings: PostScript Level 2, declared as the
    # document structuring conventions 3.0 declare it.
    out = ("%!PS-Adobe-3.0 EPSF-3.0\n%%Title: TITLE\n%%Creator: Korvix 2.1.0\n%%LanguageLevel: 2\n"
           "%%DocumentFonts: (atend)\n")
    out += "BOX\n"  # the bounding box depends on the ink; checked by rendering
    out += "%%Orientation: Portrait\n%%Pages: (atend)\n%%EndComments\n"
    out += balls + common()
    out += "\n%%START OF COLOURDEFS\n"
    for number, rgb in ((1, "1.00 0.00 0.00"), (2, "0.00 1.00 0.00"), (3, "0.00 0.00 1.00")):
        out += "/A%dc {%s} def\n" % (number, rgb)
    out += "%%END OF COLOURDEFS\n\n"
    out += "1 setlinecap\n%%EndProlog\n%%Page: All 1\n%%Begin of Picture\n\n"
    # Extent of the circles: x from -0.3 to 2.3, y from -0.3 to 0.3; page edges 50 outside.
    min_x, max_x, min_y, max_y = -0.3, 2.3, -0.3, 0.3
    page_min_x, page_min_y, page_max_y = min_x - 50, min_y - 50, max_y + 50
    s = min(573 / (max_x - min_x + 100), 792 / (page_max_y - page_min_y)) / 30
    tx, ty = -1.5 * page_min_x + 100.1, -1.5 * page_min_y
    out += "%.3f %.3f translate\n1 setlinewidth\n%.3f %.3f scale\n" % (tx, ty, s, s)
    out += "%% here starts the drawing...\n"
    return out


if __name__ == "__main__":
    for name, balls in (("high", high()), ("bw", bw()), ("low", low())):
        with open(os.path.join(HERE, "frame_%s.eps" % name), "w", newline="\n") as f:
            f.write(frame(balls))
