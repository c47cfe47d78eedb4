// String tables: the texts of a language, looked up by upper-case key, and the
// line format they are loaded from (one "key = value" entry per line).
#pragma once

#include "foundation/Unit_StringMapRBTree.h"

#include <functional>
#include <string>

class TStream;

// Stores value under key exactly as given, replacing an earlier value.
void SetString(TStringMapRBTree& strings, const std::string& key, const std::string& value);
// The stored value, or the empty string for a key not in the table.
std::string GetString(TStringMapRBTree& strings, const std::string& key);
// Stores every entry of the text read from the stream's position to its end.
// Earlier entries stay unless a line replaces them. Stream errors pass through.
void LoadStrings(TStringMapRBTree& strings, TStream& stream);

// Hands every entry of a text in the line format to onEntry, first line first.
// Lines end at CR LF, LF or CR; a line without "=" or starting with "=" is
// skipped; the key is what precedes the first "=", the value what follows it,
// both with codes 0 to 32 trimmed at either end, the key upper-cased (ASCII
// letters only, so UTF-8 bytes and a leading byte order mark stay as read).
// Texts looked up by key: what the runs below the language catalogue need of a
// language (the progress messages of the updater, for instance).
class TStringSource {
public:
    virtual ~TStringSource() = default;
    // The text under key, or the empty string when there is none.
    virtual std::string GetString(const std::string& key) = 0;
};

using TStringEntryEvent = std::function<void(const std::string& key, const std::string& value)>;
void ReadStringEntries(const std::string& text, const TStringEntryEvent& onEntry);
