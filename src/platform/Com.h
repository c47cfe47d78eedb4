// COM on the calling thread, for as long as the object lives; a thread that
// has it already keeps it.
#pragma once

class TComApartment {
public:
    TComApartment();
    TComApartment(const TComApartment&) = delete;
    TComApartment& operator=(const TComApartment&) = delete;
    ~TComApartment();

private:
    bool FInitialized;
};
