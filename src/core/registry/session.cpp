/*
 * Keeps one Session, built at the first call and returned by reference.
 */
#include "session.h"

namespace qiro {

Session& session()
{
    static Session s;
    return s;
}

} // namespace qiro
