// COM on the calling thread, for as long as the object lives.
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
