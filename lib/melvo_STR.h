// Text routines: French accented letters to plain letters, and word capitals.
#pragma once

#include <string>

// à â ä ç è é ê ë î ï ô ö ù û ü become a c e i o u; every other code unit
// stays. The output has the input's length. Hand it a text you own
// (std::move) and it converts in place without copying.
void RemoveAccents(std::u16string input, std::u16string& output);

// a..z at a word start become capitals, A..Z elsewhere become lower case;
// words start at the beginning and after a blank, '-', '.', LF or CR.
// input and output may be the same variable.
void CapitalizeWords(const std::u16string& input, std::u16string& output);
