// host/fxhost/image/xmp_packet.cpp
#include "host/fxhost/image/xmp_packet.h"

#include <set>
#include <string>
#include <vector>

#include "host/fxhost/image/md5.h"

namespace {

const size_t npos = std::string::npos;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '.' || static_cast<unsigned char>(c) >= 0x80;
}

// The '>' that ends the tag whose '<' is at `at`, quoted values skipped; npos.
size_t TagEnd(const std::string& t, size_t at) {
  char quote = 0;
  for (size_t i = at; i < t.size(); ++i) {
    const char c = t[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return i;
    }
  }
  return npos;
}

// The '<' of the first start tag of the element name; npos.
size_t FindStartTag(const std::string& t, const std::string& name) {
  const std::string open = "<" + name;
  for (size_t at = t.find(open); at != npos; at = t.find(open, at + 1)) {
    const size_t after = at + open.size();
    if (after < t.size() && (IsBlank(t[after]) || t[after] == '>' || t[after] == '/')) return at;
  }
  return npos;
}

// The '<' of the last end tag of the element name; npos.
size_t FindEndTag(const std::string& t, const std::string& name) {
  const std::string close = "</" + name;
  for (size_t at = t.rfind(close); at != npos; at = at ? t.rfind(close, at - 1) : npos) {
    const size_t after = at + close.size();
    if (after < t.size() && (IsBlank(t[after]) || t[after] == '>')) return at;
  }
  return npos;
}

// An element with content: the '<' of its start tag, that tag's '>', the '<' of its
// end tag and the end tag's '>'.
struct Element {
  size_t start = npos, tagEnd = npos, close = npos, closeEnd = npos;
};

bool FindElement(const std::string& t, const std::string& name, Element* e) {
  e->start = FindStartTag(t, name);
  if (e->start == npos) return false;
  e->tagEnd = TagEnd(t, e->start);
  if (e->tagEnd == npos || t[e->tagEnd - 1] == '/') return false;
  e->close = FindEndTag(t, name);
  if (e->close == npos || e->close < e->tagEnd) return false;
  e->closeEnd = TagEnd(t, e->close);
  return e->closeEnd != npos;
}

// An attribute of a start tag: its name, and its text as written (name, '=', the
// quoted value) after one blank.
struct Attribute {
  std::string name;
  std::string text;
};

std::vector<Attribute> Attributes(const std::string& t, size_t start, size_t tagEnd) {
  std::vector<Attribute> list;
  size_t i = start + 1;
  while (i < tagEnd && !IsBlank(t[i]) && t[i] != '/') ++i;  // the element's name
  while (i < tagEnd) {
    while (i < tagEnd && IsBlank(t[i])) ++i;
    const size_t name = i;
    while (i < tagEnd && !IsBlank(t[i]) && t[i] != '=' && t[i] != '/') ++i;
    const std::string attribute = t.substr(name, i - name);
    while (i < tagEnd && IsBlank(t[i])) ++i;
    if (attribute.empty() || i >= tagEnd || t[i] != '=') break;
    ++i;
    while (i < tagEnd && IsBlank(t[i])) ++i;
    if (i >= tagEnd || (t[i] != '"' && t[i] != '\'')) break;
    const size_t end = t.find(t[i], i + 1);
    if (end == npos || end >= tagEnd) break;
    i = end + 1;
    list.push_back({attribute, " " + t.substr(name, i - name)});
  }
  return list;
}

// The attributes of the start tag of the first element name (none when it has none).
std::vector<Attribute> AttributesOf(const std::string& t, const std::string& name) {
  const size_t start = FindStartTag(t, name);
  const size_t end = start == npos ? npos : TagEnd(t, start);
  return end == npos ? std::vector<Attribute>() : Attributes(t, start, end);
}

std::string Trimmed(const std::string& s) {
  size_t first = 0, last = s.size();
  while (first < last && IsBlank(s[first])) ++first;
  while (last > first && IsBlank(s[last - 1])) --last;
  return s.substr(first, last - first);
}

// Where the note stands in the packet, with the blanks before it, and its value.
struct Note {
  size_t begin = 0, end = 0;
  std::string guid;
};

// The note as an attribute (prefix:HasExtendedXMP="GUID") or as an element
// (<prefix:HasExtendedXMP>GUID</prefix:HasExtendedXMP>), whatever its prefix.
bool FindNote(const std::string& t, Note* note) {
  static const std::string kName = "HasExtendedXMP";
  // A packet names its extended packet once; a few looks are plenty, and each may
  // scan to the packet's end, so a packet of many false starts is not searched
  // further.
  const int kMostLooks = 16;
  int looks = 0;
  for (size_t at = t.find(kName); at != npos && looks < kMostLooks; at = t.find(kName, at + 1)) {
    if (at < 2 || t[at - 1] != ':') continue;
    size_t prefix = at - 1;
    while (prefix > 0 && IsNameChar(t[prefix - 1])) --prefix;
    if (prefix == 0 || prefix == at - 1) continue;
    const std::string qualified = t.substr(prefix, at + kName.size() - prefix);
    ++looks;
    size_t i = at + kName.size();
    if (i >= t.size()) return false;
    if (IsBlank(t[prefix - 1]) && (IsBlank(t[i]) || t[i] == '=')) {
      while (i < t.size() && IsBlank(t[i])) ++i;
      if (i >= t.size() || t[i] != '=') continue;
      ++i;
      while (i < t.size() && IsBlank(t[i])) ++i;
      if (i >= t.size() || (t[i] != '"' && t[i] != '\'')) continue;
      const size_t end = t.find(t[i], i + 1);
      if (end == npos) continue;
      note->guid = Trimmed(t.substr(i + 1, end - i - 1));
      note->begin = prefix;
      while (note->begin > 0 && IsBlank(t[note->begin - 1])) --note->begin;
      note->end = end + 1;
      return true;
    }
    if (t[prefix - 1] == '<' && (IsBlank(t[i]) || t[i] == '>')) {
      const size_t open = TagEnd(t, prefix - 1);
      if (open == npos || t[open - 1] == '/') continue;
      const size_t close = t.find("</" + qualified, open);
      const size_t closeEnd = close == npos ? npos : TagEnd(t, close);
      if (closeEnd == npos) continue;
      note->guid = Trimmed(t.substr(open + 1, close - open - 1));
      // The element's line goes with it: the spaces before it and one line end.
      note->begin = prefix - 1;
      while (note->begin > 0 && (t[note->begin - 1] == ' ' || t[note->begin - 1] == '\t')) --note->begin;
      if (note->begin > 0 && t[note->begin - 1] == '\n') --note->begin;
      if (note->begin > 0 && t[note->begin - 1] == '\r') --note->begin;
      note->end = closeEnd + 1;
      return true;
    }
  }
  return false;
}

// The rdf:about attribute of the packet's first description, as written; an empty
// one when it has none, or one too long for the main packet's marker beside the note.
std::string AboutOf(const std::string& packet) {
  const size_t kLongest = 1024;
  for (const Attribute& a : AttributesOf(packet, "rdf:Description"))
    if (a.name == "rdf:about" && a.text.size() <= kLongest) return a.text.substr(1);
  return "rdf:about=\"\"";
}

}  // namespace

std::string ExtendedXmpGuid(const std::string& packet) {
  Note note;
  return FindNote(packet, &note) ? note.guid : std::string();
}

bool RemoveExtendedXmpNote(std::string* packet) {
  Note note;
  if (!FindNote(*packet, &note)) return false;
  packet->erase(note.begin, note.end - note.begin);
  return true;
}

bool MergeExtendedXmp(std::string* main, const std::string& extended) {
  std::string merged = *main;
  RemoveExtendedXmpNote(&merged);
  Element into, from;
  if (!FindElement(merged, "rdf:RDF", &into) || !FindElement(extended, "rdf:RDF", &from)) return false;
  const std::string children = extended.substr(from.tagEnd + 1, from.close - from.tagEnd - 1);
  // The prefixes the children may use without declaring them: those extended declares
  // above them, where main does not declare them above its own descriptions.
  std::set<std::string> declared;
  for (const Attribute& a : Attributes(merged, into.start, into.tagEnd)) declared.insert(a.name);
  for (const Attribute& a : AttributesOf(merged, "x:xmpmeta")) declared.insert(a.name);
  std::vector<Attribute> offered = Attributes(extended, from.start, from.tagEnd);
  for (const Attribute& a : AttributesOf(extended, "x:xmpmeta")) offered.push_back(a);
  std::string declarations;
  for (const Attribute& a : offered)
    if (a.name.compare(0, 6, "xmlns:") == 0 && declared.insert(a.name).second) declarations += a.text;
  merged.insert(into.close, children);
  merged.insert(into.tagEnd, declarations);  // before the start tag's '>', ahead of the children
  main->swap(merged);
  return true;
}

ExtendedXmp SplitExtendedXmp(const std::string& packet) {
  std::string whole = packet;
  RemoveExtendedXmpNote(&whole);
  ExtendedXmp x;
  Element e;
  if (FindElement(whole, "x:xmpmeta", &e) || FindElement(whole, "rdf:RDF", &e))
    x.extended = whole.substr(e.start, e.closeEnd + 1 - e.start);
  else
    x.extended = whole;
  x.guid = Md5Hex(x.extended.data(), x.extended.size());
  x.main = "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
           "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
           " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
           "  <rdf:Description " + AboutOf(whole) + "\n"
           "    xmlns:xmpNote=\"http://ns.adobe.com/xmp/note/\"\n"
           "    xmpNote:HasExtendedXMP=\"" + x.guid + "\"/>\n"
           " </rdf:RDF>\n"
           "</x:xmpmeta>\n"
           "<?xpacket end=\"w\"?>";
  return x;
}
