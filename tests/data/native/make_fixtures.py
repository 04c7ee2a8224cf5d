#!/usr/bin/python3
"""Writes the XML structure fixtures and their text twins: the same atoms, once in each format.

tree-trajectory.xml / tree-trajectory.kvx: the tree layout (version 1.7.3), two geometry steps
    in a box, first charges, a moment arrow, a lattice per step.
lines-molecule.xml / lines-molecule.kvx: the line layout (version 1.7.0, class 4), one molecule
    block with display options, charges and a displacement, a coloured bond, a triangle with its
    face normal, and the view orientation.
Run from this folder: /usr/bin/python3 make_fixtures.py
"""

atoms = [("Si", 14, (0.5, 0.5, 0.5)), ("O", 8, (1.5, 0.5, 0.5)), ("O", 8, (0.5, 1.5, 0.5))]
charges = [[1.5, -0.75, -0.75], [1.75, -0.85, -0.9]]
shift = [(0.0, 0.0, 0.0), (0.25, -0.125, 0.0)]


def pos(i, s):
    x, y, z = atoms[i][2]
    return (x + shift[s][0], y + shift[s][1], z + shift[s][2])


def tree():
    out = ['<?xml version="1.0" encoding="UTF-8"?>', "<modeling>",
           " <info>KORVIX XMLVersion 1.7.3</info>",
           ' <generator><i name="program">Korvix</i><i name="version">1.7.3</i>'
           '<i name="date">2026-12-13 09:00:00</i></generator>',
           " <atominfo><atoms>3</atoms><lagen>0</lagen><type>1 2</type>"
           "<array><atom>Si</atom><atom>O</atom></array><datatype>4</datatype></atominfo>"]
    for s in range(2):
        out.append(' <positions step="%d">' % s)
        out.append("  <field>symbol</field><field>cartesian</field><field>show</field><field>bdshow</field>"
                   '<field>num</field><field>dshow</field><field name="Bader">charge1</field>')
        out.append("  <varray>")
        for i, (sym, _, _) in enumerate(atoms):
            x, y, z = pos(i, s)
            out.append("   <v>%s %f %f %f %d %d %d %d %f</v>" % (sym, x, y, z, 0, 1, i + 1, 127, charges[s][i]))
        out.append("  </varray>")
        out.append("  <marray>%s</marray>" % ("<v>1 0.500000 0.000000 0.000000</v>" if s == 0 else ""))
        out.append("  <lattice><abc>5.000000 6.000000 7.000000</abc><angle>90.000000 90.000000 90.000000</angle>"
                   "<spacegroup>1</spacegroup><origin>1</origin><axis>0</axis></lattice>")
        out.append(" </positions>")
    out.append("</modeling>")
    return "\n".join(out) + "\n"


def tree_twin():
    out = ["KORVIXINTERNAL Version 2.1.0", "Number of Atoms: 3", "Type of Data   : 4", "Charge1 Name : Bader",
           "-------", "QUAT: 0.000000 0.000000 0.000000 1.000000", "-------",
           "BOX: 5.0000 6.0000 7.0000 90.0000 90.0000 90.0000 0.000 0.000 0.000 1.000 1.000 1.000", "-------",
           "START 2", "-------"]
    for s in range(2):
        for i, (sym, _, _) in enumerate(atoms):
            x, y, z = pos(i, s)
            line = "%s %.3f %.3f %.3f 0 127 %d %.2f " % (sym, x, y, z, i + 1, charges[s][i])
            if i == 1:
                line += "force 0.500 0.000 0.000 90.000 0.000 0.500 "
            line += "disloc 0.000 0.000 0.000 "
            out.append(line)
        out.append("-------")
    out += ["END", "START BOND", "END BOND", "QUAT: 0.0000 0.0000 0.0000 1.0000"]
    return "\n".join(out) + "\n"


def lines():
    out = ['<?xml version="1.0" encoding="UTF-8"?>', "<modeling>", "<info>KORVIX XMLVersion 1.7.0</info>",
           "<datatype>1</datatype>", "<display>",
           '<quat builtin="QUAT">0.5 -0.25 0.125 0.8125</quat>', "</display>",
           '<molecule id="actual geom">', "</molecule>", '<molecule id="step1">']
    for i, (sym, _, _) in enumerate(atoms):
        x, y, z = pos(i, 0)
        out.append('<atom id="a%d">' % (i + 1))
        out.append('<string builtin="elementType">%s</string>' % sym)
        out.append('<coordinate3 builtin="xyz3">%.3f %.3f %.3f</coordinate3>' % (x, y, z))
        out.append('<disopt builtin="disp draw num dsym dcharge1 dcharge2">0 1 %d 0 1 0 </disopt>' % (i + 1))
        out.append('<float builtin="charge">%.2f</float>' % charges[0][i])
        if i == 2:
            out.append('<float3 builtin="disloc">0.01 -0.02 0.03 </float3>')
        out.append("</atom>")
    out += ["</molecule>", "<bondlist>",
            '<bond builtin="a1 a2 type col rad">1 2 1 0.9 0.5 0.1 1.0 </bond>', "</bondlist>",
            "<trianglelist>",
            '<triangle builtin="color">1 2 3 0 0 0.000 0.000 1.000 0.2 0.4 0.6</triangle>',
            "</trianglelist>", "</modeling>"]
    return "\n".join(out) + "\n"


def lines_twin():
    out = ["KORVIXINTERNAL Version 2.1.0", "Number of Atoms: 3", "Type of Data   : 1",
           "Charge1 Name : Builtin Charge", "-------"]
    for i, (sym, _, _) in enumerate(atoms):
        x, y, z = pos(i, 0)
        d = "0.010 -0.020 0.030" if i == 2 else "0.000 0.000 0.000"
        out.append("%s %.3f %.3f %.3f 0 53 %d %.2f disloc %s " % (sym, x, y, z, i + 1, charges[0][i], d))
    out += ["START BOND", "1 2 Type 1 COL 0.90 0.50 0.10 ", "END BOND",
            "START TRIANGLE", "1 2 3 0 0 0.000 0.000 1.000 0.200 0.400 0.600", "END TRIANGLE",
            "QUAT: 0.5000 -0.2500 0.1250 0.8125"]
    return "\n".join(out) + "\n"


for name, text in [("tree-trajectory.xml", tree()), ("tree-trajectory.kvx", tree_twin()),
                   ("lines-molecule.xml", lines()), ("lines-molecule.kvx", lines_twin())]:
    with open(name, "w") as f:
        f.write(text)
