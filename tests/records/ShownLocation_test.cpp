// A PostgreSQL connection string is shown only without its password: in the location itself,
// and in libpq's messages that quote the location or the piece it could not decode.
#include "records/ShownLocation.h"

#include <gmock/gmock.h>

using ::testing::HasSubstr;
using ::testing::Not;
using velmar::records::shownLocation;
using velmar::records::withoutPassword;

TEST(ShownLocation, PasswordsAreReplacedWhereverTheConnectionStringHoldsThem)
{
    struct Case {
        std::string location;
        std::string shown;
    };
    const Case cases[] = {
        {"postgresql://velmar:S3cretPW%21@[::1/production", "postgresql://velmar:****@[::1/production"},
        {"postgres://velmar:pa@ss/w:rd@db:5432/production?sslmode=require",
         "postgres://velmar:****@db:5432/production?sslmode=require"},
        {"postgresql://velmar@db/production?sslmode=require&password=S3cret&connect_timeout=5",
         "postgresql://velmar@db/production?sslmode=require&password=****&connect_timeout=5"},
        {"host=db user=velmar password='S3 cr\\'et' dbname=production",
         "host=db user=velmar password='****' dbname=production"},
        {"host=db password = S3cret dbname=production", "host=db password = **** dbname=production"},
        // Nothing to hide.
        {"postgresql://velmar@db/production?host=/run/postgresql",
         "postgresql://velmar@db/production?host=/run/postgresql"},
        {"postgresql://velmar:@db/production", "postgresql://velmar:@db/production"},
        {"/data/records.sqlite", "/data/records.sqlite"},
        {"/data/mypassword=x.sqlite", "/data/mypassword=x.sqlite"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shownLocation(c.location), c.shown) << c.location;
}

TEST(ShownLocation, MessagesQuotingThePasswordAsWrittenOrDecodedHideIt)
{
    struct Case {
        std::string location;
        std::string message;
        std::string secret;
        std::string shows;
    };
    const Case cases[] = {
        {"postgresql://velmar:S3cretPW%21@[::1/production",
         "missing \"]\" in IPv6 host address in URI: \"postgresql://velmar:S3cretPW%21@[::1/production\"", "S3cretPW",
         "URI: \"postgresql://velmar:****@[::1/production\""},
        {"postgresql://velmar:S3cret%zzPW@localhost/production", "invalid percent-encoded token: \"S3cret%zzPW\"",
         "S3cret", "token: \"****\""},
        {"postgresql://velmar:S3cretPW%21@db/production", "the server said S3cretPW! is wrong", "S3cretPW",
         "said **** is wrong"},
        {"host=db password='S3 cr\\'et'", "unexpected S3 cr'et here", "cr'et", "unexpected **** here"},
    };
    for (const Case& c : cases) {
        const std::string shown = withoutPassword(c.message, c.location);
        EXPECT_THAT(shown, Not(HasSubstr(c.secret))) << c.location;
        EXPECT_THAT(shown, HasSubstr(c.shows)) << c.location;
    }
    EXPECT_EQ(withoutPassword("no such file: /data/records.sqlite", "/data/records.sqlite"),
              "no such file: /data/records.sqlite");
}
