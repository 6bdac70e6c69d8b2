/*
  An endpoint that connects to one server object at a known address (EndpointInfo, an Ice proxy
  text). The derived class narrows ProxyObject to its typed server proxy in CreateProxy (the first
  contact with the server), reports a lost server through OnServerDisconnect and stops its servant
  in StopServant; StopProxy runs StopServant before the communicator is destroyed.
*/
#pragma once

#include <mtsProxyBaseCommon.h>

template <class T>
class mtsProxyBaseClient: public mtsProxyBaseCommon<T>
{
    typedef mtsProxyBaseCommon<T> BaseType;

protected:
    Ice::ObjectPrx ProxyObject;
    std::string EndpointInfo;

public:
    mtsProxyBaseClient(const std::string & propertyFileName, const std::string & endpointInfo):
        BaseType(propertyFileName),
        EndpointInfo(endpointInfo)
    {
    }

    virtual ~mtsProxyBaseClient() {}

    // Makes the communicator and reaches the server; InitSuccessFlag tells the outcome. On
    // failure the communicator made on the way is destroyed and the state stays initializing.
    void IceInitialize(void) override {
        const std::string category = "mtsProxyBaseClient";
        const std::string prefix = category + ": ";
        try {
            BaseType::IceInitialize();
            ProxyObject = this->GetCommunicator()->stringToProxy(EndpointInfo);
            CreateProxy();
            this->InitSuccessFlag = true;
            this->ChangeProxyState(BaseType::PROXY_READY);
            this->LogTrace(category, "ICE init - Client proxy initialization success.");
        } catch (const Ice::ConnectionRefusedException & exception) {
            this->StartFailure = mtsProxyBaseSupport::FailureReason(exception);
            const std::string text = mtsProxyBaseSupport::ExceptionText(exception);
            const std::string message = prefix + "ICE init - Connection refused. Check if server is running.";
            mtsProxyBaseSupport::ReportFailure(this->GetLogger(), message, category, text, message, prefix + text);
        } catch (const IceUtil::Exception & exception) {
            this->StartFailure = mtsProxyBaseSupport::FailureReason(exception);
            const std::string text = mtsProxyBaseSupport::ExceptionText(exception);
            const std::string message = prefix + "ICE init - Client proxy initialization error";
            mtsProxyBaseSupport::ReportFailure(this->GetLogger(), message, category, text, message + ".", prefix + text);
        } catch (...) {
            const std::string message = prefix + "ICE init - exception: Endpoint = ";
            mtsProxyBaseSupport::ReportFailure(this->GetLogger(), message + "\"" + EndpointInfo + "\"", category, "",
                                               message + EndpointInfo, "");
        }
        if (this->InitSuccessFlag) {
            return;
        }
        ProxyObject = 0;
        std::string text;
        if (this->DestroyIceCommunicator(text) >= BaseType::ICE_FAILURE) {
            const std::string message = prefix + "ICE init - Client proxy clean-up error: ";
            const std::string loggerMessage = message + "Endpoint = \"" + EndpointInfo + "\", " + text;
            mtsProxyBaseSupport::ReportFailure(this->GetLogger(), loggerMessage, category, loggerMessage,
                                               message + "\"" + EndpointInfo + "\"", prefix + text);
        }
    }

    // First step of a stop: finishing, then the servant is stopped.
    void IceCleanup(void) override {
        this->ChangeProxyState(BaseType::PROXY_FINISHING);
        this->InitSuccessFlag = false;
        StopServant();
    }

    // The base's stop: the derived StopProxy stops its own parts and then calls this one.
    void StopProxy(void) override {
        this->StopEndpoint();
    }

    const std::string & GetEndpointInfo(void) const {
        return EndpointInfo;
    }

protected:
    virtual void CreateProxy(void) = 0;
    virtual void OnServerDisconnect(const Ice::Exception & exception) = 0;
    virtual void StopServant(void) = 0;

    void DestroyCommunicator(void) override {
        const std::string category = "mtsProxyBaseClient";
        std::string text;
        switch (this->DestroyIceCommunicator(text)) {
        case BaseType::DESTROYED:
            this->LogTrace(category, "Proxy client clean-up success");
            break;
        case BaseType::ICE_FAILURE:
            this->LogTrace(category, "Proxy client clean-up failure");
            this->LogTrace(category, text);
            break;
        case BaseType::OTHER_FAILURE:
            this->LogError(category + ": Proxy client clean-up failure");
            break;
        case BaseType::NOTHING_TO_DESTROY:
            break;
        }
    }
};
