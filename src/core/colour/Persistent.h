#pragma once
#include "Errors.h"
#include <string>

// Objects that can be copied into one another. A target that does not know
// the source's class refuses with the class library's cannot-assign error.
class TPersistent {
public:
    virtual ~TPersistent() = default;
    virtual std::string ClassName() const = 0;
    virtual void Assign(const TPersistent& source)
    {
        throw EConvertError(source.ClassName(), ClassName());
    }
};
