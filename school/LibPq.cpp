// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "LibPq.h"

#include "PgConnection.h"

#include <dlfcn.h>

#include <variant>

namespace {

// The soname of libpq's stable interface, as Debian's libpq5 installs it.
constexpr const char *libraryName = "libpq.so.5";

ServerError notLoaded(const char *cause)
{
    return ServerError(ServerError::Cause::Unreachable,
                       QStringLiteral("The results server's client library %1 cannot be loaded: %2.")
                           .arg(QLatin1String(libraryName), QString::fromLocal8Bit(cause).simplified()));
}

template<typename Function>
void resolve(void *library, Function &function, const char *name)
{
    function = reinterpret_cast<Function>(::dlsym(library, name));
    if (!function)
        throw notLoaded(::dlerror());
}

LibPq load()
{
    // Never closed: the functions stay valid for the rest of the process.
    void *library = ::dlopen(libraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        throw notLoaded(::dlerror());
    LibPq pq;
#define VESK_RESOLVE(name) resolve(library, pq.name, #name)
    VESK_RESOLVE(PQconninfoParse);
    VESK_RESOLVE(PQconninfoFree);
    VESK_RESOLVE(PQfreemem);
    VESK_RESOLVE(PQconnectdbParams);
    VESK_RESOLVE(PQstatus);
    VESK_RESOLVE(PQfinish);
    VESK_RESOLVE(PQerrorMessage);
    VESK_RESOLVE(PQuser);
    VESK_RESOLVE(PQdb);
    VESK_RESOLVE(PQparameterStatus);
    VESK_RESOLVE(PQsetNoticeProcessor);
    VESK_RESOLVE(PQsetnonblocking);
    VESK_RESOLVE(PQsocket);
    VESK_RESOLVE(PQsendQueryParams);
    VESK_RESOLVE(PQsendQuery);
    VESK_RESOLVE(PQsendPrepare);
    VESK_RESOLVE(PQsendQueryPrepared);
    VESK_RESOLVE(PQenterPipelineMode);
    VESK_RESOLVE(PQexitPipelineMode);
    VESK_RESOLVE(PQpipelineSync);
    VESK_RESOLVE(PQflush);
    VESK_RESOLVE(PQconsumeInput);
    VESK_RESOLVE(PQisBusy);
    VESK_RESOLVE(PQgetResult);
    VESK_RESOLVE(PQresultStatus);
    VESK_RESOLVE(PQresultErrorField);
    VESK_RESOLVE(PQresultErrorMessage);
    VESK_RESOLVE(PQclear);
    VESK_RESOLVE(PQntuples);
    VESK_RESOLVE(PQgetisnull);
    VESK_RESOLVE(PQgetvalue);
    VESK_RESOLVE(PQgetlength);
#undef VESK_RESOLVE
    return pq;
}

} // namespace

const LibPq &LibPq::loaded()
{
    // Made once, by whichever thread connects first; a failure is kept too,
    // so every later connection gives the same message without a retry.
    static const std::variant<LibPq, ServerError> library = []() -> std::variant<LibPq, ServerError> {
        try {
            return load();
        } catch (const ServerError &error) {
            return error;
        }
    }();
    if (const auto *error = std::get_if<ServerError>(&library))
        throw *error;
    return std::get<LibPq>(library);
}
