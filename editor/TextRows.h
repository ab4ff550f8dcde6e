// Rows of the editor's text-only lists and trees.
#pragma once

class QAbstractItemView;

// Gives each row of `view` room above and below its line of text. The
// editor's font fills its whole line (brackets, parentheses and Korean
// syllables reach from its top to its bottom), so rows no taller than the
// line run into each other: "[" and "(" of one row join those of the next.
void PadTextRows(QAbstractItemView *view);
