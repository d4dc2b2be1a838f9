// A line on standard error that is rewritten in place while a long piece of
// work runs (a batch's progress at a terminal). Its owner clears it when the
// work ends; the run-time error path clears it before its own lines, so that
// they never run on from the end of it.
#pragma once

#include <string>
#include <string_view>

// Shows text on standard error in place of the status line shown before.
void ShowStatusLine(std::string_view text);

// Clears the status line shown, if any: the cursor is back at the start of
// an empty line.
void ClearStatusLine();

// The bytes that clear the status line shown ("" when none is shown); the
// line then counts as cleared. For a writer that must do the writing itself.
std::string TakeStatusLineClearing();
