// host/fxhost/image/xmp_packet.h
// The few edits the tool makes to an XMP packet's text, for a JPEG's extended XMP: the
// note that names the extended packet (xmpNote:HasExtendedXMP), the extended packet's
// descriptions merged into the main one when read, and a packet too large for one
// marker split into a minimal main packet and the extended one when written. The XML
// is scanned, not parsed: the edits touch only the rdf:RDF element and the note, and
// leave every other byte as it came.
#ifndef POSTER_FXHOST_XMP_PACKET_H
#define POSTER_FXHOST_XMP_PACKET_H

#include <string>

// The GUID the packet's HasExtendedXMP note names (its value as stored, without the
// blanks around it); empty when the packet has no note.
std::string ExtendedXmpGuid(const std::string& packet);

// Takes the note out of the packet; false (the packet unchanged) when it has none.
bool RemoveExtendedXmpNote(std::string* packet);

// Puts the children of extended's rdf:RDF (its rdf:Description elements) at the end
// of main's rdf:RDF, with the namespace declarations extended makes on its rdf:RDF or
// x:xmpmeta element that main does not make there, and takes out main's note. False,
// main unchanged, when either rdf:RDF element cannot be found.
bool MergeExtendedXmp(std::string* main, const std::string& extended);

// A packet as a JPEG stores one too large for its marker: the whole packet (its
// x:xmpmeta element, without the packet wrapper and without a note of its own) as
// the extended packet, and a main packet holding only the note, which names the
// extended packet by its MD5 digest in upper-case hexadecimal.
struct ExtendedXmp {
  std::string main;
  std::string extended;
  std::string guid;
};
ExtendedXmp SplitExtendedXmp(const std::string& packet);

#endif
