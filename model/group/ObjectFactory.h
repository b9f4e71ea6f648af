// The object factory by kind byte: the class that reads each record.
#pragma once

#include <cstdint>

class DataFile;
class Obj;

// Constructs the object whose record follows its kind byte, through the
// load constructor of its class. A BOUNDING BOX record gives the bounding
// box (a top-level loader that wants a cube reads it itself); a CSG record
// is read with LoadingCsg set. known is false for a kind the factory does
// not read (cameras, textures, bump maps, 0 and above the table); null
// with known true: out of memory.
Obj* LoadObjectOfKind(uint8_t kind, DataFile& stream, bool& known);

// Where a record stands: inside a group a BOUNDING BOX record is the group's
// bound; at the top level of a scene or object file it is read as a cube.
enum class RecordPlace : uint8_t { kInGroup, kTopLevel };
Obj* LoadObjectOfKind(uint8_t kind, DataFile& stream, bool& known, RecordPlace place);
