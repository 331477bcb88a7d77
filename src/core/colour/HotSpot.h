#pragma once
#include "ColorTypes.h"
#include "Persistent.h"

// Hot-spot settings of a memo: text between BeginChar and EndChar that shows
// a pointing hand and reports clicks.
class THotSpot : public TPersistent {
public:
    char BeginChar = char(30);
    char EndChar = char(31);
    TColor Color = 0xFF0000;
    TColor MarkerColor = clWindow;
    bool Active = false;
    bool Underlined = true;

    std::string ClassName() const override { return "THotSpot"; }
    void Assign(const TPersistent& source) override
    {
        const auto* other = dynamic_cast<const THotSpot*>(&source);
        if (!other) {
            TPersistent::Assign(source);
            return;
        }
        BeginChar = other->BeginChar;
        EndChar = other->EndChar;
        Color = other->Color;
        MarkerColor = other->MarkerColor;
        Active = other->Active;
        Underlined = other->Underlined;
    }
};
