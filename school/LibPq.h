// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include <libpq-fe.h>

// The functions of libpq that PgConnection calls, looked up in the library
// the first time a connection is made. The program does not link libpq: a
// machine without a results server (the usual case) never loads it, nor the
// dozens of libraries it needs in turn (TLS, Kerberos, LDAP), and starts that
// much sooner.
struct LibPq
{
    // The library, loaded on the first call; raises ServerError (the server
    // unreachable, so queued results wait) when it cannot be loaded.
    static const LibPq &loaded();

    decltype(&::PQconninfoParse) PQconninfoParse;
    decltype(&::PQconninfoFree) PQconninfoFree;
    decltype(&::PQfreemem) PQfreemem;
    decltype(&::PQconnectdbParams) PQconnectdbParams;
    decltype(&::PQstatus) PQstatus;
    decltype(&::PQfinish) PQfinish;
    decltype(&::PQerrorMessage) PQerrorMessage;
    decltype(&::PQuser) PQuser;
    decltype(&::PQdb) PQdb;
    decltype(&::PQparameterStatus) PQparameterStatus;
    decltype(&::PQsetNoticeProcessor) PQsetNoticeProcessor;
    decltype(&::PQsetnonblocking) PQsetnonblocking;
    decltype(&::PQsocket) PQsocket;
    decltype(&::PQsendQueryParams) PQsendQueryParams;
    decltype(&::PQsendQuery) PQsendQuery;
    decltype(&::PQsendPrepare) PQsendPrepare;
    decltype(&::PQsendQueryPrepared) PQsendQueryPrepared;
    decltype(&::PQenterPipelineMode) PQenterPipelineMode;
    decltype(&::PQexitPipelineMode) PQexitPipelineMode;
    decltype(&::PQpipelineSync) PQpipelineSync;
    decltype(&::PQflush) PQflush;
    decltype(&::PQconsumeInput) PQconsumeInput;
    decltype(&::PQisBusy) PQisBusy;
    decltype(&::PQgetResult) PQgetResult;
    decltype(&::PQresultStatus) PQresultStatus;
    decltype(&::PQresultErrorField) PQresultErrorField;
    decltype(&::PQresultErrorMessage) PQresultErrorMessage;
    decltype(&::PQclear) PQclear;
    decltype(&::PQntuples) PQntuples;
    decltype(&::PQgetisnull) PQgetisnull;
    decltype(&::PQgetvalue) PQgetvalue;
    decltype(&::PQgetlength) PQgetlength;
};
