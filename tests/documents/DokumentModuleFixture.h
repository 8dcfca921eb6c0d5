#pragma once
// A document module's services on a copy of the demo database, with the
// messages of the module recorded in `messages` and the interface language
// set to Polish. A test makes `dm` itself once its rows are in place.

#include <gtest/gtest.h>

#include <memory>

#include "common/Common.h"
#include "documents/model/DokumentDM.h"
#include "platform/db/Database.h"
#include "platform/ui/MessageService.h"
#include "support/TestDatabase.h"

class DokumentModuleTest : public ::testing::Test {
protected:
    testing_support::TestDatabase tdb;
    std::unique_ptr<zdb::Database> db = tdb.connect();
    TDokumentMainServices main{*db};
    TDokumentContext ctx{main};
    platform::RecordingMessageService messages;
    std::unique_ptr<TFDokumentDM> dm;

    void SetUp() override
    {
        UiLanguageCode = QStringLiteral("PL");
        ctx.setMessages(&messages);
    }
};
