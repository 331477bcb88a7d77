#pragma once
// Runs the enclosed code as an ordinary user: the superuser, whose access no
// permission bit stops, takes the identity of "nobody" for the object's
// lifetime; anybody else already is such a user. Files the test made before
// belong to the superuser then, so the system judges access as it would for
// anybody else's files.
#include <QtGlobal>

#include <unistd.h>

class TOrdinaryUser {
public:
    TOrdinaryUser()
    {
        if (::geteuid() == 0)
            FSwitched = ::setegid(65534) == 0 && ::seteuid(65534) == 0;
    }
    ~TOrdinaryUser()
    {
        if (FSwitched && (::seteuid(0) != 0 || ::setegid(0) != 0))
            qFatal("cannot return to the superuser");
    }
    TOrdinaryUser(const TOrdinaryUser&) = delete;
    TOrdinaryUser& operator=(const TOrdinaryUser&) = delete;
    bool Ok() const { return FSwitched || ::geteuid() != 0; }

private:
    bool FSwitched = false;
};
