// The library's debug log written to a file of its own while the object lives, read back as
// another reader sees it. Windows tree only: the log takes Windows paths.
#pragma once

#include "mail/core/debug_log.h"
#include "mail/core/paths.h"
#include "tests/mail_core/temp_folder.h"

#include <gtest/gtest.h>

#include <string>

class CapturedLog {
public:
    CapturedLog()
    {
        ParsedPath path;
        EXPECT_TRUE(path.SetFromWidePath(file_.c_str()));
        EXPECT_EQ(log_.Open(path, 0, true), LOG_OK);
        AttachLibraryLog(&log_);
    }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;
    ~CapturedLog() { AttachLibraryLog(nullptr); }

    std::string Text() const { return ReadWholeFile(file_); }

private:
    TempFolder folder_;
    const mbyte_string file_ = folder_.File(u"quelto.log");
    QLLogFile log_;
};
