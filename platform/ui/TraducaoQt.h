#pragma once
// Qt's own windows (the file, colour and print dialogs, the standard buttons) in Brazilian Portuguese,
// whatever the machine's language: the translations Qt ships for pt_BR, installed on the application.

// True when the translations were found and installed; without them Qt's windows stay in English.
bool instalarTraducaoQt();
