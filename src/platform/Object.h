// The root object class. Maps and lists that hold "an object" hold a TObject
// pointer; whoever frees such an object does so through the virtual destructor.
#pragma once

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = default;
    TObject& operator=(const TObject&) = default;
    virtual ~TObject() = default;
};
