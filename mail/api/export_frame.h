// The frame of every export: argument checks first, then the locked lookups, then the work
// inside one exception guard whose handlers depend on the export's family, and the locks
// released on every path (by their destructors). No exception leaves an export.
#pragma once

#include "mail/api/handles.h"
#include "mail/api/quelto.h"
#include "mail/core/character_set.h"
#include "mail/core/debug_log.h"
#include "mail/core/streams.h"

#include <stdexcept>
#include <string>

static_assert(sizeof(wchar_t) == sizeof(char16_t), "the interface's texts are UTF-16");

inline const char16_t* AsUnits(const wchar_t* text)
{
    return reinterpret_cast<const char16_t*>(text);
}

inline const wchar_t* AsWide(const char16_t* text)
{
    return reinterpret_cast<const wchar_t*>(text);
}

// Identifier text (names, hosts, user names): converted with the us-ascii set; false when
// a unit does not convert.
inline bool ConvertIdentifier(const wchar_t* text, std::string& bytes)
{
    const std::u16string units(AsUnits(text));
    bytes.clear();
    return QLCharacterSet::GetUSASCIICharacterSet()->FromUnicode(units.data(), units.size(), bytes) ==
           units.size();
}

// Getters, setters and the object exports: any exception is unexpected.
template <class Work>
int PlainFamily(Work&& work) noexcept
{
    try {
        return work();
    } catch (...) {
        return QUEL_ERR_UNEXPECTED;
    }
}

// The list and field creates: a QLNetException gives its code (QUEL_ERR_UNEXPECTED when it
// has none, so a failed create never reads as success).
template <class Work>
int CreateFamily(Work&& work) noexcept
{
    try {
        return work();
    } catch (const QLNetException& exception) {
        return exception.GetCode() != QUEL_OK ? exception.GetCode() : QUEL_ERR_UNEXPECTED;
    } catch (...) {
        return QUEL_ERR_UNEXPECTED;
    }
}

// The exports that walk a part tree: the model's refusal of a tree operation (a leaf asked
// for its sub-parts) is the caller's mistake.
template <class Work>
int PartTreeFamily(Work&& work) noexcept
{
    try {
        return work();
    } catch (const std::logic_error&) {
        return QUEL_ERR_INVALID_ARGUMENT;
    } catch (...) {
        return QUEL_ERR_UNEXPECTED;
    }
}

// The exports that run an object's work (the sessions): `lookup` gives the locked object,
// whose ReportException turns a QLNetException of the work into the result; any other
// exception is unexpected. The lock is held until the result is known.
template <class Lookup, class Work>
int ReporterFamily(Lookup&& lookup, const char* exportName, Work&& work) noexcept
{
    try {
        auto object = lookup();
        if (!object)
            return QUEL_ERR_INVALID_ARGUMENT;
        try {
            return work(*object.Get());
        } catch (const QLNetException& exception) {
            return object->ReportException(exception, exportName);
        }
    } catch (...) {
        return QUEL_ERR_UNEXPECTED;
    }
}

// Getters of text: null for every kind of failure.
template <class Work>
const wchar_t* TextGetter(Work&& work) noexcept
{
    try {
        return AsWide(work());
    } catch (...) {
        return nullptr;
    }
}

// The cancel exports: the registry's mutex only, never the session's own lock, which belongs
// to the call being cancelled. 0 for a live session of the kind, else
// QUEL_ERR_INVALID_ARGUMENT.
template <class Session>
int CancelSession(QuelHandle session, const char* exportName) noexcept
{
    try {
        const bool found = GetRegistry(Session::kKind).WithObjectUnlocked(
            session, [](QuelCommonObject* object) { static_cast<Session*>(object)->SetCancel(); });
        return found ? QUEL_OK : QUEL_ERR_INVALID_ARGUMENT;
    } catch (const QLNetException& exception) {
        PrintLog("Network exception caught in %s: %s", exportName, exception.what());
        return exception.GetCode() != QUEL_OK ? exception.GetCode() : QUEL_ERR_NETWORK;
    } catch (...) {
        return QUEL_ERR_UNEXPECTED;
    }
}
