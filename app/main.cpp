// The program's entry: the toolkit's own, which checks that the program and
// the toolkit library were built alike and then runs EncoderApp.
#include "app/EncoderApp.h"

wxIMPLEMENT_APP(EncoderApp);
