// The element table of the program's preferences, as the atom dialog reads it.
#include "document/AtomBondProps.h"

#include "preferences/PrefsData.h"

wxString kxPrefsElements::Symbol(int type) { return prefs_ ? prefs_->Get_AtomSymbol(type, set_) : wxString(); }
double kxPrefsElements::Radius(int type) { return prefs_ ? prefs_->Get_AtomRadius(type, set_) : 1.0; }
rgbcolor kxPrefsElements::Color(int type) { return prefs_ ? prefs_->Get_AtomColor(type, set_) : rgbcolor{}; }
int kxPrefsElements::Ident(const wxString& text) { return prefs_ ? prefs_->ident_atom(text, set_) : -1; }
