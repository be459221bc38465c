// The slot of one process-wide implementation of a seam interface (the model's platform, the
// export platform, the window's seams): the program runs on the built-in one, and tests
// install scripted ones in its place. Each seam's Current...() and SetCurrent...() are
// written with it.
#pragma once

// Stops the process with a message naming the seam: only the host tree starts without a
// built-in implementation, and its tests must install a fake first.
[[noreturn]] void AbortWithoutSeam(const char* name);

// The built-in implementation a slot starts with: the Windows tree's own, from make(); none
// in the host tree, which has no Win32 implementation to name.
#ifdef _WIN32
#define WINDOWS_BUILT_IN(make) make()
#else
#define WINDOWS_BUILT_IN(make) nullptr
#endif

template <typename Interface>
class SeamSlot {
public:
    SeamSlot(Interface* builtIn, const char* name) : installed_(builtIn), name_(name) {}

    Interface& Current() const
    {
        if (installed_ == nullptr)
            AbortWithoutSeam(name_);
        return *installed_;
    }

    // Installs seam and returns the one it replaces.
    Interface* Install(Interface* seam)
    {
        Interface* previous = installed_;
        installed_ = seam;
        return previous;
    }

private:
    Interface* installed_;
    const char* name_;
};
