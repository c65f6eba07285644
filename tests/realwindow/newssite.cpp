// A news site for the real-window tests: serves the given file at
// /Ravelon/LatestNews.php on 127.0.0.1, writes its port to the port file and
// ends by itself after two minutes (or when killed).
#include <httplib.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: newssite <page file> <port file>\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream page;
    page << in.rdbuf();
    const std::string body = page.str();

    httplib::Server server;
    server.Get("/Ravelon/LatestNews.php", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(body, "text/html");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0)
        return 1;
    std::ofstream(argv[2]) << port << "\n";
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::minutes(2));
        server.stop();
    });
    stopper.detach();
    server.listen_after_bind();
    return 0;
}
