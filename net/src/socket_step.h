#pragma once
// Socket set-up steps run with error codes, so that each failure can be raised under the
// name of the step that failed ("open", "bind", ...), which the servers' messages show.

#include <boost/system/error_code.hpp>
#include <boost/system/system_error.hpp>

namespace velk::net {

inline void check(const boost::system::error_code& error, const char* step) {
    if (error) throw boost::system::system_error(error, step);
}

}  // namespace velk::net
