// A walker over CGM files of the binary encoding (ISO/IEC 8632-3), as a reader takes them: a
// command header word (element class in bits 15 to 12, element id in bits 11 to 5, parameter list
// length in octets in bits 4 to 0); length 31 is the long form, where a word follows with the
// partition flag in bit 15 (1: another partition follows) and the partition's length in bits 14 to
// 0; a parameter list of odd length is followed by a null octet, so that every element starts on
// a word boundary; words are big-endian. The parameters are checked against the element's types
// at the metafile's default precisions (16-bit integers, indexes, enumerations and VDC integers,
// 8-bit colour components) with direct colour selected: a string is a count octet below 255 and
// its characters, a direct colour three octets, a point two VDC integers.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct CgmElement {
    int elementClass = 0, id = 0;
    std::string parameters; // the parameter list without its pad octet
    size_t offset = 0;      // of the command header
};

struct CgmWalk {
    std::vector<CgmElement> elements;
    std::vector<std::string> faults;
    std::string faultText() const {
        std::string all;
        for (const std::string& f : faults) all += f + "\n";
        return all;
    }
};

inline int cgmWordAt(const std::string& bytes, size_t at) {
    return static_cast<uint8_t>(bytes[at]) << 8 | static_cast<uint8_t>(bytes[at + 1]);
}

// The parameter types of the elements a picture of polylines can hold.
enum class CgmParameters {
    None,        // the delimiters without a name
    String,      // BEGIN METAFILE, BEGIN PICTURE, METAFILE DESCRIPTION
    Integer,     // METAFILE VERSION
    ElementList, // an integer n and n pairs of index
    Scaling,     // an enumeration and a 32-bit floating-point real
    Enumeration, // COLOUR SELECTION MODE
    Rectangle,   // two points (VDC EXTENT)
    Colour,      // a direct colour
    Points,      // POLYLINE: one point or more
};

struct CgmElementKind {
    int elementClass, id;
    const char* name;
    CgmParameters parameters;
};

inline constexpr CgmElementKind cgmElementKinds[] = {
    {0, 1, "BEGIN METAFILE", CgmParameters::String},
    {0, 2, "END METAFILE", CgmParameters::None},
    {0, 3, "BEGIN PICTURE", CgmParameters::String},
    {0, 4, "BEGIN PICTURE BODY", CgmParameters::None},
    {0, 5, "END PICTURE", CgmParameters::None},
    {1, 1, "METAFILE VERSION", CgmParameters::Integer},
    {1, 2, "METAFILE DESCRIPTION", CgmParameters::String},
    {1, 11, "METAFILE ELEMENT LIST", CgmParameters::ElementList},
    {2, 1, "SCALING MODE", CgmParameters::Scaling},
    {2, 2, "COLOUR SELECTION MODE", CgmParameters::Enumeration},
    {2, 6, "VDC EXTENT", CgmParameters::Rectangle},
    {2, 7, "BACKGROUND COLOUR", CgmParameters::Colour},
    {4, 1, "POLYLINE", CgmParameters::Points},
    {5, 4, "LINE COLOUR", CgmParameters::Colour},
};

inline const CgmElementKind* cgmKindOf(const CgmElement& e) {
    for (const CgmElementKind& k : cgmElementKinds)
        if (k.elementClass == e.elementClass && k.id == e.id) return &k;
    return nullptr;
}

// Where an element may stand: the metafile descriptor (class 1) follows BEGIN METAFILE, the
// picture descriptor (class 2) BEGIN PICTURE, the primitives and attributes (classes 4 and 5) lie
// in the picture body.
enum class CgmPlace {
    Start,
    MetafileDescriptor,
    PictureDescriptor,
    PictureBody,
    BetweenPictures,
    End
};

// The element's parameters against its types; a fault text, or empty.
inline std::string cgmParameterFault(const CgmElement& e, const CgmElementKind& kind) {
    const std::string& p = e.parameters;
    const size_t n = p.size();
    auto expect = [&](size_t wanted) {
        return n == wanted ? std::string()
                           : "length " + std::to_string(n) + ", not " + std::to_string(wanted);
    };
    switch (kind.parameters) {
    case CgmParameters::None:
        return expect(0);
    case CgmParameters::String: {
        if (n == 0) return "no count octet";
        const int count = static_cast<uint8_t>(p[0]);
        if (count == 255) return "a long string, which the element's length could not hold";
        return expect(1 + static_cast<size_t>(count));
    }
    case CgmParameters::Integer:
        return expect(2);
    case CgmParameters::ElementList:
        if (n < 2) return "no count";
        return expect(2 + 4 * static_cast<size_t>(cgmWordAt(p, 0)));
    case CgmParameters::Scaling:
        if (n == 6 && cgmWordAt(p, 0) > 1) return "scaling mode neither abstract nor metric";
        return expect(6);
    case CgmParameters::Enumeration:
        return expect(2);
    case CgmParameters::Rectangle:
        return expect(8);
    case CgmParameters::Colour:
        // The writer's element table counts the pad octet in BACKGROUND COLOUR's length; a reader
        // takes the three octets of the colour and skips to the element's end by its length.
        if (e.elementClass == 2 && n == 4 && p[3] == '\0') return {};
        return expect(3);
    case CgmParameters::Points:
        if (n == 0 || n % 4 != 0) return "length " + std::to_string(n) + " is not whole points";
        return {};
    }
    return {};
}

// Walks the file: every element with its parameters, and what breaks the encoding.
inline CgmWalk walkCgm(const std::string& file) {
    CgmWalk walk;
    auto fault = [&walk](size_t at, const std::string& what) {
        walk.faults.push_back("at " + std::to_string(at) + ": " + what);
    };
    if (file.empty() || file.size() % 80 != 0)
        fault(0,
              "the file of " + std::to_string(file.size()) + " bytes is not whole 80-byte records");
    CgmPlace place = CgmPlace::Start;
    size_t at = 0;
    while (place != CgmPlace::End) {
        if (at + 2 > file.size()) {
            fault(at, "the file ends before END METAFILE");
            break;
        }
        CgmElement e;
        e.offset = at;
        const int header = cgmWordAt(file, at);
        e.elementClass = header >> 12;
        e.id = header >> 5 & 0x7F;
        int length = header & 0x1F;
        at += 2;
        bool more = false;
        do {
            if (length == 31) {
                if (at + 2 > file.size()) break;
                const int word = cgmWordAt(file, at);
                more = (word & 0x8000) != 0;
                length = word & 0x7FFF;
                at += 2;
            }
            if (at + static_cast<size_t>(length) > file.size()) {
                fault(e.offset, "the parameters run past the end of the file");
                return walk;
            }
            e.parameters += file.substr(at, static_cast<size_t>(length));
            at += static_cast<size_t>(length);
            if (length % 2 == 1) {
                if (at >= file.size() || file[at] != '\0')
                    fault(at, "an odd parameter list is not followed by a null octet");
                ++at;
            }
            length = 31;
        } while (more);
        const CgmElementKind* kind = cgmKindOf(e);
        const std::string name = kind != nullptr ? kind->name
                                                 : "class " + std::to_string(e.elementClass) +
                                                       " id " + std::to_string(e.id);
        if (kind == nullptr) {
            fault(e.offset, "unknown element " + name);
        } else if (const std::string f = cgmParameterFault(e, *kind); !f.empty()) {
            fault(e.offset, name + ": " + f);
        }
        // The element's place in the metafile.
        const int c = e.elementClass;
        const bool delimiter = c == 0;
        bool placed = false;
        switch (place) {
        case CgmPlace::Start:
            placed = delimiter && e.id == 1;
            if (placed) place = CgmPlace::MetafileDescriptor;
            break;
        case CgmPlace::MetafileDescriptor:
        case CgmPlace::BetweenPictures:
            placed = c == 1 && place == CgmPlace::MetafileDescriptor;
            if (delimiter && (e.id == 3 || e.id == 2)) {
                placed = true;
                place = e.id == 3 ? CgmPlace::PictureDescriptor : CgmPlace::End;
            }
            break;
        case CgmPlace::PictureDescriptor:
            placed = c == 2;
            if (delimiter && e.id == 4) {
                placed = true;
                place = CgmPlace::PictureBody;
            }
            break;
        case CgmPlace::PictureBody:
            placed = c == 4 || c == 5;
            if (delimiter && e.id == 5) {
                placed = true;
                place = CgmPlace::BetweenPictures;
            }
            break;
        case CgmPlace::End:
            break;
        }
        if (!placed) fault(e.offset, name + " out of its place");
        walk.elements.push_back(std::move(e));
    }
    // What follows END METAFILE fills its last record with blanks.
    if (place == CgmPlace::End) {
        if (file.size() - at >= 80) fault(at, "a whole record or more behind END METAFILE");
        for (size_t i = at; i < file.size(); ++i)
            if (file[i] != ' ') {
                fault(i, "behind END METAFILE a byte that is not a blank");
                break;
            }
    }
    return walk;
}

// An element as a line of text: its name, a polyline's points, a colour's components.
inline std::string describeCgm(const CgmElement& e) {
    const CgmElementKind* kind = cgmKindOf(e);
    std::string text = kind != nullptr ? kind->name : "?";
    const std::string& p = e.parameters;
    if (kind != nullptr && kind->parameters == CgmParameters::Points) {
        for (size_t i = 0; i + 4 <= p.size(); i += 4)
            text +=
                " " + std::to_string(cgmWordAt(p, i)) + "," + std::to_string(cgmWordAt(p, i + 2));
    } else if (kind != nullptr && kind->parameters == CgmParameters::Colour && p.size() >= 3) {
        for (int i = 0; i < 3; ++i) text += " " + std::to_string(static_cast<uint8_t>(p[i]));
    }
    return text;
}
